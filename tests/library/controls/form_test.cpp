// Forms on the in-memory display: definition, drawing, enabling, radio groups and the input
// loop with scripted keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bramble.h"
#include "controls/form.h"
#include "screen_fixture.h"

namespace {

// Feeds scripted keys to forms drawn on an in-memory display and compares return codes, caller
// variables, screen cells and callback logs. The fixture opens a window with an empty form; a test
// adds fields bound to its own variables, queues keys and calls WFORMGET, which works through them
// until one accepts or cancels the run. Code set in keyboard.before_read samples the screen before
// a key is read, so sample i shows the effect of the keys before key i. Callbacks are plain
// functions that share file-level variables with the tests, so those have to be set before the run
// that uses them.
constexpr std::uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00,
                        kHome = 0x4700, kEnd = 0x4F00, kCtrlHome = 0x7700, kCtrlEnd = 0x7500,
                        kPgUp = 0x4900, kPgDn = 0x5100, kIns = 0x5200, kDel = 0x5300,
                        kBackspace = 8, kTab = 9, kShiftTab = 0x0F00, kEnter = 13, kEsc = 27,
                        kPadEnter = 0xE00D, kPadSlash = 0xE02F, kF1 = 0x3B00, kF10 = 0x4400;

// Log of enter and leave callbacks in call order. The callbacks get a field number and no other
// context, so the log is global; SetUp empties it, and a test with two runs clears it in between.
std::vector<std::string> events;
// Logs "e" and the field number: entering field 3 adds "e3". The "l" entries of record_leave go
// into the same log, so the order of leaving one field and entering the next can be checked.
void record_enter(int field) {
  events.push_back(std::string("e").append(std::to_string(field)));
}
void record_leave(int field) {
  events.push_back(std::string("l").append(std::to_string(field)));
}

// Gives a test one bordered window and one form without fields. Positions passed to the helpers
// are client coordinates, the same ones the WFORM calls take.
class FormTest : public test_screen::ScreenTest {
 protected:
  // The base class sets up first, since the window is drawn on its display. The scheme must be
  // filled before WDEFINE names slot 22, and the window must exist before WFORMDEFINE can refer to
  // it.
  void SetUp() override {
    ScreenTest::SetUp();
    events.clear();
    // Scheme slot 22: entry i is attribute 0x30 + i, so colours can be told apart.
    unsigned char scheme[17];
    // Distinct attributes let a test tell which scheme entry a cell was drawn with: entry 9 gives
    // 0x39, entry 7 gives 0x37.
    for (int i = 0; i < 17; ++i) scheme[i] = static_cast<unsigned char>(0x30 + i);
    WSETSCHEME(22, scheme);
    // Client area 58 x 18 at screen (1, 1).
    window = WDEFINE(0, 0, 59, 19, 22, 0x01, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", nullptr);
    WACTIVE(window);
    form = WFORMDEFINE(window);
  }
  // Forms outlive a test unless released. Releasing form 0 moves the following ones down by one,
  // so releasing number 0 until none is found empties the whole chain, and the next test's form is
  // number 0 again.
  void TearDown() override {
    while (bramble::find_form(0) != nullptr) WFORMRELEASE(0, 1);
    ScreenTest::TearDown();
  }
  // Client text and attributes.
  std::string at(int x, int y, int count) const { return row_text(1 + y, 1 + x, count); }
  // The border takes row 0 and column 0 of the screen, so client cell (x, y) is screen cell (x +
  // 1, y + 1).
  std::uint8_t colour(int x, int y) const { return display.attr(1 + y, 1 + x); }
  // Attribute expected for a scheme entry; it must use the same formula as the table filled in
  // SetUp.
  static std::uint8_t scheme(int entry) { return static_cast<std::uint8_t>(0x30 + entry); }
  // Queues the whole script before the input loop starts. The last key has to end the run, by
  // accepting or cancelling it.
  int run(std::initializer_list<std::uint16_t> keys) {
    press(keys);
    return WFORMGET(form);
  }

  // Both are numbers, not pointers. A test that releases its form and defines another must store
  // the new number here, because run() uses it.
  int window = 0;
  int form = 0;
};

// ---- Definition -------------------------------------------------------------------------

TEST_F(FormTest, FormsAreNumberedByPlaceInTheChain) {
  EXPECT_EQ(form, 0);
  EXPECT_EQ(WFORMDEFINE(window), 1);
  EXPECT_EQ(WFORMDEFINE(window), 2);
  std::uint16_t a = 0;
  // The field marks this form, so it can be recognised after its number changes from 2 to 1.
  ASSERT_EQ(WFORMCHECK(2, 0, 0, "last", &a, -1, 0), 0);
  EXPECT_EQ(WFORMRELEASE(0, 0), 0);
  // The old form 2 is now form 1 and keeps its field.
  EXPECT_EQ(bramble::find_form(1)->fields.size(), 1u);
  EXPECT_EQ(bramble::find_form(2), nullptr);
  EXPECT_EQ(WFORMSHOW(2), -2);
  // Two forms are left, numbered 0 and 1, so a new one goes to the end of the chain and gets 2.
  EXPECT_EQ(WFORMDEFINE(window), 2);
}

TEST_F(FormTest, FieldArgumentsAreCheckedBeforeAnythingIsAdded) {
  // Ten characters and the terminator: exactly the max_length of 10 used below. The text in longer
  // has eleven and is one too many.
  char text[11] = "0123456789";
  char longer[16] = "0123456789A";
  std::uint16_t v = 0;
  const char* const choices[] = {"one", "two", nullptr};
  const char* const no_choices[] = {nullptr};
  const char* const long_choice[] = {"one", "a choice too long", nullptr};
  struct Case {
    const char* name;
    // The calls run while the table is being built, in the order written; the loop after it only
    // compares the stored results.
    int result;
  } cases[] = {
      {"null buffer", WFORMSTRING(form, 0, 0, "L", nullptr, nullptr, 10, 10, nullptr, -1, 0)},
      {"length 0", WFORMSTRING(form, 0, 0, "L", text, nullptr, 0, 10, nullptr, -1, 0)},
      {"width 0", WFORMSTRING(form, 0, 0, "L", text, nullptr, 10, 0, nullptr, -1, 0)},
      {"negative length", WFORMSTRING(form, 0, 0, "L", text, nullptr, -5, 10, nullptr, -1, 0)},
      {"text too long", WFORMSTRING(form, 0, 0, "L", longer, nullptr, 10, 10, nullptr, -1, 0)},
      {"empty choices", WFORMSTRING(form, 0, 0, "L", text, no_choices, 10, 5, nullptr, -1, 0)},
      {"choice too long", WFORMSTRING(form, 0, 0, "L", text, long_choice, 10, 5, nullptr, -1, 0)},
      {"check without variable", WFORMCHECK(form, 0, 0, "L", nullptr, -1, 0)},
      {"radio without variable", WFORMRADIO(form, 0, 0, "L", nullptr, -1, 0)},
      {"number without variable", WFORMNUMBER(form, 0, 0, "L", nullptr, 9, -1, 0)},
      {"button without state", WFORMBUTTON(form, 0, 0, "[ Ok ]", nullptr, nullptr, -1, 0)},
      {"button without label", WFORMBUTTON(form, 0, 0, nullptr, &v, nullptr, -1, 0)},
  };
  // Bad arguments give -7, while a form number that does not exist gives -2 in the second table.
  for (const Case& c : cases) EXPECT_EQ(c.result, -7) << c.name;
  // No refused call may leave a half-made field, as that would shift the index of every field
  // added later.
  EXPECT_TRUE(bramble::find_form(form)->fields.empty());

  struct NoForm {
    const char* name;
    int result;
  } missing[] = {
      {"string", WFORMSTRING(7, 0, 0, "L", text, nullptr, 10, 10, nullptr, -1, 0)},
      {"check", WFORMCHECK(7, 0, 0, "L", &v, -1, 0)},
      {"radio", WFORMRADIO(7, 0, 0, "L", &v, -1, 0)},
      {"number", WFORMNUMBER(7, 0, 0, "L", &v, 9, -1, 0)},
      {"button", WFORMBUTTON(7, 0, 0, "B", &v, nullptr, -1, 0)},
      {"setfunc", WFORMSETFUNC(7, nullptr, nullptr, nullptr)},
      {"show", WFORMSHOW(7)},
      {"hide", WFORMHIDE(7)},
      {"release", WFORMRELEASE(7, 0)},
      {"get", WFORMGET(7)},
  };
  for (const NoForm& c : missing) EXPECT_EQ(c.result, -2) << c.name;

  // A text exactly max_length long and choices up to max_length are accepted.
  EXPECT_EQ(WFORMSTRING(form, 0, 0, "L", text, nullptr, 10, 4, nullptr, -1, 0), 0);
  // An accepted call returns the index of its field, here 1 after the string field before it. A
  // null label is allowed for this kind and for a check box, but refused for a button.
  EXPECT_EQ(WFORMSTRING(form, 0, 1, nullptr, text, choices, 10, 3, nullptr, -1, 0), 1);
  EXPECT_EQ(WFORMCHECK(form, 0, 2, nullptr, &v, -1, 0), 2);
}

// A link to the field itself or to a later one is dropped to -1, no link, and the field is still
// added. Links therefore lead to lower indexes, so following them comes to an end.
TEST_F(FormTest, LinksNameOnlyEarlierFields) {
  std::uint16_t a = 0, b = 0, c = 0;
  WFORMCHECK(form, 0, 0, "a", &a, -1, 0);
  WFORMCHECK(form, 0, 1, "b", &b, 1, 0);  // its own index
  WFORMCHECK(form, 0, 2, "c", &c, 7, 0);  // beyond it
  WFORMCHECK(form, 0, 3, "d", &c, 0, 0);  // the first field
  const auto& fields = bramble::find_form(form)->fields;
  EXPECT_EQ(fields[1].link, -1);
  EXPECT_EQ(fields[2].link, -1);
  EXPECT_EQ(fields[3].link, 0);
}

// ---- Drawing ----------------------------------------------------------------------------

TEST_F(FormTest, EachKindIsDrawnWithItsLabelAndValue) {
  char name[21] = "Zed";
  char choice[15] = "";
  // big starts at 300, above the maximum of 255 given to its field, to show how a value that is
  // out of range is drawn.
  std::uint16_t keep = 1, radio_a = 0, radio_b = 1, count = 7, big = 300, ok = 0;
  const char* const sizes[] = {"small-and-long", "large", nullptr};
  WFORMSTRING(form, 0, 0, "Name: ", name, nullptr, 20, 8, nullptr, -1, 0);
  WFORMCHECK(form, 0, 1, "Keep", &keep, -1, 0);
  WFORMRADIO(form, 0, 2, "A", &radio_a, -1, 0);
  WFORMRADIO(form, 0, 3, "B", &radio_b, -1, 0);
  // The width of a number comes from its maximum: 255 has three digits, so 7 is drawn as 007.
  WFORMNUMBER(form, 0, 4, "Count: ", &count, 255, -1, 0);
  WFORMNUMBER(form, 20, 4, "Big: ", &big, 255, -1, 0);
  WFORMBUTTON(form, 0, 5, "[ Ok ]", &ok, nullptr, -1, 0);
  WFORMSTRING(form, 0, 6, "Size: ", choice, sizes, 14, 5, nullptr, -1, 0);
  EXPECT_EQ(WFORMSHOW(form), 0);
  EXPECT_EQ(at(0, 0, 15), "Name: Zed      ");
  EXPECT_EQ(at(0, 1, 9), "[x] Keep ");
  EXPECT_EQ(at(0, 2, 6), "( ) A ");
  EXPECT_EQ(at(0, 3, 6), "(*) B ");
  EXPECT_EQ(at(0, 4, 11), "Count: 007 ");
  EXPECT_EQ(at(20, 4, 9), "Big: *** ");  // above max: never a smaller-looking number
  EXPECT_EQ(at(0, 5, 7), "[ Ok ] ");
  EXPECT_EQ(at(0, 6, 12), "Size:       ");  // an empty choice field shows blanks
  EXPECT_EQ(colour(0, 0), scheme(0));
  // The label takes columns 0 to 5 and the value, eight wide, columns 6 to 13. Column 13 is
  // therefore the last padding cell.
  EXPECT_EQ(colour(6, 0), scheme(9));
  EXPECT_EQ(colour(13, 0), scheme(9));  // the padding is value too
  // The mark inside the brackets has the label's colour, unlike the value of a text or number
  // field.
  EXPECT_EQ(colour(1, 1), scheme(0));
  EXPECT_EQ(colour(7, 4), scheme(9));
  // Drawing uses several colours but must leave the window's current colour at entry 0 for later
  // output.
  EXPECT_EQ(WGETCURCOLOR(window), scheme(0));
  // A picked choice longer than the field is cut to its width.
  std::strcpy(choice, "small-and-long");
  // The field is not defined again: showing the form reads the caller's buffer anew.
  WFORMSHOW(form);
  EXPECT_EQ(at(0, 6, 12), "Size: small ");
}

TEST_F(FormTest, ValuesAreDrawnByteForByte) {
  // The literal is split because a hex escape takes in every hex digit that follows; written in
  // one piece, the b would become part of the escape before it.
  char password[9] =
      "a\x0C"
      "b\x0A"
      "c\x07";
  WFORMSTRING(form, 2, 2, "P ", password, nullptr, 8, 8, nullptr, -1, 0);
  WFORMSHOW(form);
  // Twelve cells from column 0: two blanks before the field, the label of two, six bytes of text
  // and two cells of padding.
  EXPECT_EQ(at(0, 2, 12), std::string("  P a\x0C"
                                      "b\x0A"
                                      "c\x07  "));
  EXPECT_EQ(at(0, 3, 10), std::string(10, ' '));  // no line feed took effect
}

TEST_F(FormTest, DisabledFieldsAreDrawnInTheirColour) {
  char text[5] = "ab";
  std::uint16_t on = 0, off = 0;
  WFORMCHECK(form, 0, 0, "Switch", &on, -1, 0);
  // Link 0 ties this field to the check box, whose value is 0, so it starts out disabled without a
  // flag of its own.
  WFORMSTRING(form, 0, 1, "T: ", text, nullptr, 4, 4, nullptr, 0, 0);
  WFORMCHECK(form, 0, 2, "Never", &off, -1, WFORM_DISABLED);
  WFORMSHOW(form);
  // Column 0 is the label and column 3 the first cell of the value; a disabled field has both in
  // entry 7.
  EXPECT_EQ(colour(0, 1), scheme(7));
  EXPECT_EQ(colour(3, 1), scheme(7));
  EXPECT_EQ(colour(0, 2), scheme(7));
  EXPECT_EQ(colour(0, 0), scheme(0));
}

TEST_F(FormTest, HideBlanksExtentsAndReleaseCanLeaveTheFields) {
  char text[5] = "abcd";
  std::uint16_t v = 1, n = 5;
  WFORMSTRING(form, 1, 0, "T: ", text, nullptr, 4, 6, nullptr, -1, 0);
  WFORMCHECK(form, 1, 1, "Chk", &v, -1, 0);
  WFORMNUMBER(form, 1, 2, "N: ", &n, 1000, -1, 0);
  WFORMBUTTON(form, 1, 3, "[ Ok ]", &v, nullptr, -1, 0);
  // Forgets the output of the window and form set-up, so that the count below covers the hide call
  // alone.
  display.clear_record();
  EXPECT_EQ(WFORMHIDE(form), -4);
  EXPECT_EQ(display.show_calls(), 0u);  // a hidden form writes nothing
  WFORMSHOW(form);
  EXPECT_EQ(at(1, 2, 7), "N: 0005");
  EXPECT_EQ(WFORMHIDE(form), 0);
  // The blanked extent is label plus field width, 3 + 6 = 9 cells, and not just the four
  // characters of text.
  EXPECT_EQ(at(1, 0, 9), "         ");
  // Four cells for the brackets and the space after them, and three for the label.
  EXPECT_EQ(at(1, 1, 7), "       ");
  EXPECT_EQ(at(1, 2, 7), "       ");  // label and four digits
  EXPECT_EQ(at(1, 3, 6), "      ");
  EXPECT_EQ(WFORMHIDE(form), -4);
  WFORMSHOW(form);
  // The second argument 1 releases the form but leaves its fields on the screen.
  EXPECT_EQ(WFORMRELEASE(form, 1), 0);
  EXPECT_EQ(at(1, 0, 9), "T: abcd  ");
}

TEST_F(FormTest, RadioGroupsAreSettled) {
  // Group one: two set. Group two (after a check box): none set, its first disabled. The last
  // group ends the form and has none set.
  std::uint16_t r[8] = {0, 1, 1, 0, 0, 0, 0, 0};
  // The check boxes also act as separators: radios next to each other in field order form one
  // group, and a field of another kind ends it.
  std::uint16_t check = 0;
  WFORMRADIO(form, 0, 0, "a", &r[0], -1, 0);
  WFORMRADIO(form, 0, 1, "b", &r[1], -1, 0);
  WFORMRADIO(form, 0, 2, "c", &r[2], -1, 0);
  WFORMCHECK(form, 0, 3, "x", &check, -1, 0);
  WFORMRADIO(form, 0, 4, "d", &r[3], -1, WFORM_DISABLED);
  WFORMRADIO(form, 0, 5, "e", &r[4], -1, 0);
  WFORMCHECK(form, 0, 6, "y", &check, -1, 0);
  WFORMRADIO(form, 0, 7, "f", &r[5], -1, 0);
  WFORMRADIO(form, 0, 8, "g", &r[6], -1, 0);
  WFORMSHOW(form);
  // Showing the form writes to the caller's variables. Group one keeps the first of its two set
  // radios, r[1]; group two sets r[4], because r[3] is disabled; group three sets its first, r[5].
  // The eighth element has no field and is left out.
  EXPECT_EQ(std::vector<std::uint16_t>(r, r + 7),
            (std::vector<std::uint16_t>{0, 1, 0, 0, 1, 1, 0}));
  EXPECT_EQ(at(0, 2, 3), "( )");
  EXPECT_EQ(at(0, 5, 3), "(*)");
  EXPECT_EQ(at(0, 7, 3), "(*)");
}

// ---- Running ----------------------------------------------------------------------------

TEST_F(FormTest, RunWithoutFieldsOrStartReturnsBeforeDrawing) {
  // The two refusals differ: -3 for a form without fields, -5 for one whose fields are all
  // disabled, so that the run has nowhere to start.
  EXPECT_EQ(WFORMGET(form), -3);
  std::uint16_t a = 0, b = 0;
  WFORMCHECK(form, 0, 0, "a", &a, -1, WFORM_DISABLED);
  WFORMNUMBER(form, 0, 1, "b", &b, 9, 0, 0);  // disabled through its link
  display.clear_record();
  EXPECT_EQ(WFORMGET(form), -5);
  EXPECT_EQ(display.show_calls(), 0u);
  // No key may be taken from the queue either, or the caller would lose input to a form that did
  // not run.
  EXPECT_EQ(keyboard.reads, 0);
}

// One field of each kind, edited and accepted; then the same edits cancelled.
class EditedForm : public FormTest {
 protected:
  // Field numbers follow the order of these calls: 0 the name, 1 the check box, 2 to 4 the radios,
  // 5 the number, 6 and 7 the buttons. The expected events below depend on them.
  void SetUp() override {
    FormTest::SetUp();
    WFORMSTRING(form, 0, 0, "Name: ", name, nullptr, 20, 10, nullptr, -1, 0);
    WFORMCHECK(form, 0, 1, "Keep", &keep, -1, 0);
    WFORMRADIO(form, 0, 2, "A", &radio[0], -1, 0);
    WFORMRADIO(form, 0, 3, "B", &radio[1], -1, 0);
    WFORMRADIO(form, 0, 4, "C", &radio[2], -1, 0);
    WFORMNUMBER(form, 0, 5, "Count: ", &count, 20, -1, 0);
    WFORMBUTTON(form, 0, 6, "[ Ok ]", &ok, nullptr, -1, 0);
    WFORMBUTTON(form, 8, 6, "[ Cancel ]", &cancel, nullptr, -1, 0);
    WFORMSETFUNC(form, record_enter, record_leave, nullptr);
  }
  // The fields work directly on these members. They live in the fixture so that they last until
  // TearDown has released the form.
  char name[21] = "Old";
  std::uint16_t keep = 0, radio[3] = {0, 1, 0}, count = 3, ok = 0, cancel = 0;
};

TEST_F(EditedForm, EachKindEditedAndAccepted) {
  // Tab enters the radios on the set one, field 3, and Down moves on to field 4. The next Tab
  // leaves the group for the number, which two Ups take from 3 to 5. Tab then reaches Ok and Right
  // the Cancel button, where Enter accepts: the result is 0 because the button has no WFORM_CANCEL
  // flag, whatever its label says.
  EXPECT_EQ(run({'N', 'e', 'w', kTab, ' ', kTab, kDown, kTab, kUp, kUp, kTab, kRight, kEnter}), 0);
  EXPECT_STREQ(name, "New");
  EXPECT_EQ(keep, 1);
  EXPECT_EQ(radio[0], 0);
  EXPECT_EQ(radio[1], 0);
  EXPECT_EQ(radio[2], 1);
  EXPECT_EQ(count, 5);
  // A button's variable is set while the button is the current field and cleared on leaving it, so
  // ok was 1 for a while.
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(cancel, 1);  // the button Enter was pressed on
  EXPECT_EQ(at(0, 0, 16), "Name: New       ");
  EXPECT_EQ(at(0, 1, 3), "[x]");
  EXPECT_EQ(at(0, 4, 3), "(*)");
  EXPECT_EQ(at(0, 5, 9), "Count: 05");
  // Field 2 is missing because Tab went straight to the set radio. Every enter has its leave,
  // including the last one, made when the form is accepted.
  EXPECT_EQ(events, (std::vector<std::string>{"e0", "l0", "e1", "l1", "e3", "l3", "e4", "l4", "e5",
                                              "l5", "e6", "l6", "e7", "l7"}));
  EXPECT_FALSE(display.cursor_visible());
}

TEST_F(EditedForm, EscRestoresEveryVariable) {
  // Changes one variable of every kind before Esc and ends on the Cancel button, so that button's
  // variable has to be put back as well.
  EXPECT_EQ(run({'N', 'e', 'w', kTab, ' ', kTab, kDown, kTab, kUp, kTab, kRight, kEsc}), -6);
  EXPECT_STREQ(name, "Old");
  EXPECT_EQ(keep, 0);
  EXPECT_EQ((std::vector<std::uint16_t>{radio[0], radio[1], radio[2]}),
            (std::vector<std::uint16_t>{0, 1, 0}));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(cancel, 0);
  // The form is drawn again with the old values.
  EXPECT_EQ(at(0, 0, 16), "Name: Old       ");
  EXPECT_EQ(at(0, 1, 3), "[ ]");
  EXPECT_EQ(at(0, 3, 3), "(*)");
  EXPECT_EQ(at(0, 4, 3), "( )");
  EXPECT_EQ(at(0, 5, 9), "Count: 03");
}

// The first run ends on field 3. The second must start on field 0 again, which its log of e0 and
// l0 shows.
TEST_F(EditedForm, EachRunStartsAfreshOnTheFirstField) {
  EXPECT_EQ(run({kTab, kTab, kEnter}), 0);
  events.clear();
  EXPECT_EQ(run({kEnter}), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"e0", "l0"}));
}

TEST_F(EditedForm, KeypadEnterAccepts) {
  EXPECT_EQ(run({'x', kPadEnter}), 0);
  EXPECT_STREQ(name, "x");
}

// ---- Line editor ------------------------------------------------------------------------

struct EditCase {
  // Also used as the name of the generated test, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  const char* before;
  // max_length counts bytes and width counts screen cells. With a limit of 5 and the text "abcd",
  // a character of two UTF-8 bytes is dropped, but a single letter after it still fits.
  int max_length;
  int width;
  std::vector<std::uint16_t> keys;
  const char* after;
  int flags = 0;
};

class LineEditorTest : public FormTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditorTest, KeysEditTheText) {
  const EditCase& c = GetParam();
  // Has to hold the largest max_length of the cases, 20, and the terminator.
  char buffer[32] = {};
  std::strcpy(buffer, c.before);
  WFORMSTRING(form, 0, 0, "T: ", buffer, nullptr, c.max_length, c.width, nullptr, -1, c.flags);
  for (std::uint16_t key : c.keys) press({key});
  // Enter is added here, so the key lists of the cases hold only the edits.
  press({kEnter});
  EXPECT_EQ(WFORMGET(form), 0);
  EXPECT_STREQ(buffer, c.after);
}

// A run starts with the cursor at the end and the text fresh: a typed character replaces it,
// Backspace or Delete empties it, and a cursor key keeps it. So "abc" with Left and X becomes
// "abXc". In a full field the cursor cannot go past the last character: after Home and four Rights
// in "abcd" it is on the d, and an overwriting X gives "abcX". In the last case Home and Right
// step over the first character, and Delete erases both bytes of the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditorTest,
    ::testing::Values(
        EditCase{"FirstCharacterReplaces", "old text", 10, 10, {'n', 'e', 'w'}, "new"},
        EditCase{"LeftThenTypeInserts", "abc", 10, 10, {kLeft, 'X'}, "abXc"},
        EditCase{"HomeThenType", "abc", 10, 10, {kHome, 'X'}, "Xabc"},
        EditCase{"EndThenType", "abc", 10, 10, {kEnd, 'X'}, "abcX"},
        EditCase{"RightThenType", "abc", 10, 10, {kHome, kRight, 'X'}, "aXbc"},
        EditCase{"BackspaceOnFreshErases", "abc", 10, 10, {kBackspace}, ""},
        EditCase{"DeleteOnFreshErases", "abc", 10, 10, {kDel, 'z'}, "z"},
        EditCase{"Backspace", "abc", 10, 10, {kEnd, kBackspace, kBackspace}, "a"},
        EditCase{"BackspaceAtStart", "abc", 10, 10, {kHome, kBackspace}, "abc"},
        EditCase{"Delete", "abc", 10, 10, {kHome, kDel}, "bc"},
        EditCase{"DeleteAtEnd", "abc", 10, 10, {kEnd, kDel}, "abc"},
        EditCase{"CtrlBackspaceErasesLikeBackspace", "abc", 10, 10, {kEnd, 0x7F}, "ab"},
        EditCase{"InsertFullIgnores", "abcd", 4, 4, {kHome, 'X'}, "abcd"},
        EditCase{"OverwriteReplaces", "abcd", 4, 4, {kHome, kIns, 'X', 'Y'}, "XYcd"},
        EditCase{"OverwriteNeverGrowsPastMax", "abc", 4, 4, {kEnd, kIns, 'X', 'Y', 'Z'}, "abcX"},
        EditCase{"OverwriteAtEndAppends", "abc", 6, 6, {kEnd, kIns, 'X', 'Y'}, "abcXY"},
        EditCase{"KeypadSlashTypesSlash", "", 10, 10, {'a', kPadSlash, 'b'}, "a/b"},
        EditCase{"ControlKeysAreNotStored", "", 10, 10, {'a', 0x01, kF1, 0x1F, 'b'}, "ab"},
        EditCase{"Cp866LettersAreStored",
                 "",
                 10,
                 10,
                 {0x80, 0xAF, 0xE0, 0xF9, 0xB0},
                 "\x80\xAF\xE0\xF9"},
        EditCase{"ScrollsPastTheWidth",
                 "",
                 20,
                 4,
                 {'a', 'b', 'c', 'd', 'e', 'f', kHome, 'X'},
                 "Xabcdef"},
        EditCase{"FullFieldRightStaysOnLast",
                 "abcd",
                 4,
                 4,
                 {kHome, kRight, kRight, kRight, kRight, kIns, 'X'},
                 "abcX"},
        // A UTF-8 field: a typed code page 437 byte (0x84 'ä') is stored as its UTF-8, and
        // every key moves or erases whole characters; a byte that begins none stays.
        EditCase{"Utf8TypedByteBecomesItsCharacter",
                 "",
                 10,
                 10,
                 {'n', 0x84, '.'},
                 "n\xC3\xA4.",
                 WFORM_UTF8},
        EditCase{"Utf8BackspaceErasesACharacter",
                 "n\xC3\xA4",
                 10,
                 10,
                 {kEnd, kBackspace},
                 "n",
                 WFORM_UTF8},
        EditCase{"Utf8DeleteErasesACharacter",
                 "\xC3\xA4"
                 "b",
                 10,
                 10,
                 {kHome, kDel},
                 "b",
                 WFORM_UTF8},
        EditCase{"Utf8LeftStepsOverACharacter",
                 "\xC3\xA4"
                 "b",
                 10,
                 10,
                 {kEnd, kLeft, kLeft, 'X'},
                 "X\xC3\xA4"
                 "b",
                 WFORM_UTF8},
        EditCase{"Utf8OverwriteReplacesACharacter",
                 "\xC3\xA4"
                 "b",
                 10,
                 10,
                 {kHome, kIns, 'X'},
                 "Xb",
                 WFORM_UTF8},
        EditCase{"Utf8BadByteStaysUntilErased",
                 "a\xFF"
                 "b",
                 10,
                 10,
                 {kEnd, kLeft, kLeft, 'X'},
                 "aX\xFF"
                 "b",
                 WFORM_UTF8},
        EditCase{"Utf8BadByteErasesAlone",
                 "a\xFF"
                 "b",
                 10,
                 10,
                 {kEnd, kLeft, kBackspace},
                 "ab",
                 WFORM_UTF8},
        EditCase{"Utf8CharacterThatDoesNotFitIsDropped",
                 "abcd",
                 5,
                 10,
                 {kEnd, 0x84, 'e'},
                 "abcde",
                 WFORM_UTF8},
        EditCase{"Utf8ScrollsByCharacters",
                 "",
                 20,
                 3,
                 {0x84, 0x81, 0x94, 0x84, 'x', kHome, kRight, kDel},
                 "\xC3\xA4\xC3\xB6\xC3\xA4x",
                 WFORM_UTF8}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(FormTest, FreshTextIsHighlightedUntilTheFirstEdit) {
  char text[11] = "abc";
  WFORMSTRING(form, 0, 0, "T: ", text, nullptr, 10, 6, nullptr, -1, 0);
  std::vector<std::uint8_t> first_colour;
  std::vector<int> cursor_columns;
  // Runs before each of the two keys, so sample 0 shows the untouched field and sample 1 the state
  // after Left.
  keyboard.before_read = [&] {
    first_colour.push_back(colour(3, 0));
    cursor_columns.push_back(display.cursor_col() - 1);
  };
  EXPECT_EQ(run({kLeft, kEnter}), 0);
  ASSERT_EQ(first_colour.size(), 2u);
  EXPECT_EQ(first_colour[0], scheme(1));  // fresh
  EXPECT_EQ(first_colour[1], scheme(9));  // after Left
  EXPECT_EQ(colour(6, 0), scheme(9));     // the padding was never highlighted
  // The label is three wide: the cursor starts after the third character, at 3 + 3 = 6, and Left
  // takes it to 5. The hook subtracts the border column.
  EXPECT_EQ(cursor_columns, (std::vector<int>{6, 5}));
}

TEST_F(FormTest, Utf8FieldIsDrawnAsCharacters) {
  // "nä.pkt" and a bad byte: drawn as characters (the cell of 'ä' holds its code page 437
  // byte 0x84), the bad byte as one cell, never as the two glyphs of 'ä''s bytes.
  char text[16] = "n\xC3\xA4.p\xFFkt";
  WFORMSTRING(form, 0, 0, "T: ", text, nullptr, 15, 9, nullptr, -1, WFORM_UTF8);
  WFORMSHOW(form);
  EXPECT_EQ(at(3, 0, 4), "n\x84.p");
  // The first four characters fill cells 3 to 6 and the bad byte takes cell 7 alone, so the k
  // stands at 8.
  EXPECT_EQ(at(8, 0, 4), "kt  ");
  int column = -1;
  keyboard.before_read = [&] { column = display.cursor_col() - 1; };
  EXPECT_EQ(run({kEnter}), 0);
  EXPECT_EQ(column, 3 + 7);  // after the seventh character, not the ninth byte
  // Accepting without an edit must not repair or drop the bad byte.
  EXPECT_STREQ(text, "n\xC3\xA4.p\xFFkt");
}

// A character the display code page lacks comes as a Unicode key: a UTF-8 field stores it; a
// field in the code page keeps its text and says, below the field until the next key, which
// character it cannot hold.
TEST_F(FormTest, CharactersBeyondTheCodePage) {
  char find[32] = "";
  char password[9] = "";
  WFORMSTRING(form, 0, 0, "F: ", find, nullptr, 30, 20, nullptr, -1, WFORM_UTF8);
  WFORMSTRING(form, 0, 3, "P: ", password, nullptr, 8, 8, nullptr, -1, 0);
  // push_unicode and press fill the same queue, so the order of these calls is the order of
  // typing: eight keys in all, with the second Tab-side character, the one refused, at index 5.
  keyboard.push_unicode(U'\u041F');  // П
  press({'x'});
  keyboard.push_unicode(U'\u00E9');  // é: in code page 437, but typed as a character
  press({kTab, 'a'});
  keyboard.push_unicode(U'\u0416');  // Ж
  press({'b', kEnter});
  std::vector<std::string> below;  // the row below the password, before each key
  std::vector<std::uint8_t> colours;
  keyboard.before_read = [&] {
    // The message starts at the column of the value, 3 after the label, one row below the field.
    below.push_back(at(3, 4, 22));
    colours.push_back(colour(3, 4));
  };
  EXPECT_EQ(WFORMGET(form), 0);
  EXPECT_STREQ(find, "\xD0\x9F" "x\xC3\xA9");
  // The refused character changes nothing in the text: b goes in right after a.
  EXPECT_STREQ(password, "ab");
  ASSERT_EQ(below.size(), 8u);
  EXPECT_EQ(below[5], std::string(22, ' '));
  // Compares the 21 characters of the fixed wording and leaves out what follows them.
  EXPECT_EQ(below[6].substr(0, 21), "Not in code page 437:");  // after Ж, before 'b'
  EXPECT_EQ(colours[6], scheme(1));                            // the fresh text's colour
  EXPECT_EQ(below[7], std::string(22, ' '));                   // gone with 'b'
  EXPECT_EQ(colours[7], scheme(0));
}

TEST_F(FormTest, FullFieldStartsOnItsLastCharacter) {
  char text[5] = "abcd";
  WFORMSTRING(form, 0, 0, "T: ", text, nullptr, 4, 4, nullptr, -1, 0);
  int column = -1;
  keyboard.before_read = [&] { column = display.cursor_col() - 1; };
  EXPECT_EQ(run({kEnter}), 0);
  // With four characters in four cells the place after the text would be outside the field, so the
  // cursor sits on the last one, at 3 + 3.
  EXPECT_EQ(column, 3 + 3);
}

// ---- Validation -------------------------------------------------------------------------

int verdict = 0;
// Texts handed to the validator, in call order; shows when validation happens as well as what it
// was given.
std::vector<std::string> validated;
// Answers with whatever the test has put in verdict. 0 accepts the text; another value refuses it
// and names the character, counted from 1, to put the cursor on.
int validate_text(const char* text) {
  validated.push_back(text);
  return verdict;
}

TEST_F(FormTest, RejectedTextKeepsTheCursorInTheField) {
  char text[21] = "abcdef";
  std::uint16_t other = 0;
  WFORMSTRING(form, 0, 0, "T: ", text, nullptr, 20, 10, validate_text, -1, 0);
  WFORMCHECK(form, 0, 1, "x", &other, -1, 0);
  WFORMSETFUNC(form, record_enter, record_leave, nullptr);
  verdict = 3;
  validated.clear();
  std::vector<int> columns;
  // Tab and Enter are refused and the cursor sits on the third character; typing then inserts
  // there instead of replacing the text.
  press({kTab, kEnter, 'X'});
  keyboard.before_read = [&] {
    columns.push_back(display.cursor_col() - 1);
    // The fourth read is the final Enter. Clearing the verdict just before it lets that Enter
    // through, after the first Tab and Enter were refused.
    if (columns.size() == 4) verdict = 0;
  };
  press({kEnter});
  EXPECT_EQ(WFORMGET(form), 0);
  EXPECT_STREQ(text, "abXcdef");
  // Tab and the two Enters ask for validation; typing the X does not.
  EXPECT_EQ(validated, (std::vector<std::string>{"abcdef", "abcdef", "abXcdef"}));
  // The cursor starts after the six characters, goes to index 2 for a verdict of 3, stays there
  // when refused again, and moves one on with the inserted X.
  EXPECT_EQ(columns, (std::vector<int>{3 + 6, 3 + 2, 3 + 2, 3 + 3}));
  // A refused Tab gives no leave event, and the check box is not entered at all.
  EXPECT_EQ(events, (std::vector<std::string>{"e0", "l0"}));
}

TEST_F(FormTest, EscCancelsWithoutValidation) {
  char text[21] = "abc";
  WFORMSTRING(form, 0, 0, "T: ", text, nullptr, 20, 10, validate_text, -1, 0);
  verdict = 1;
  validated.clear();
  EXPECT_EQ(run({'z', kEnter, kEsc}), -6);
  EXPECT_STREQ(text, "abc");
  // The one call came from the refused Enter; Esc adds none.
  EXPECT_EQ(validated.size(), 1u);
}

TEST_F(FormTest, ValidationResultsAreClampedIntoTextAndField) {
  struct Case {
    int verdict;
    // A verdict of 6 names index 5, the last visible column, so nothing scrolls. 7 names index 6,
    // just outside the six columns, and the view moves to show it in the middle, column 3. 100 is
    // brought back into the text and also shown in column 3; -4 becomes the start.
    int column;  // cursor column in the field afterwards
  } cases[] = {{100, 6 / 2}, {-4, 0}, {7, 6 / 2}, {6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verdict);
    char text[21] = "abcdefghij";  // ten characters in six columns
    // The field refers to the buffer of this pass, so the next pass needs a new form rather than
    // another field in the old one.
    WFORMRELEASE(form, 0);
    form = WFORMDEFINE(window);
    WFORMSTRING(form, 0, 0, "T: ", text, nullptr, 20, 6, validate_text, -1, 0);
    verdict = c.verdict;
    int column = -1;
    int reads = 0;
    keyboard.before_read = [&] {
      // The second read comes after the refused Enter, when the cursor has been placed. The
      // verdict is then cleared so that the second Enter ends the run.
      if (++reads == 2) {
        column = display.cursor_col() - 1 - 3;
        verdict = 0;
      }
    };
    EXPECT_EQ(run({kEnter, kEnter}), 0);
    EXPECT_EQ(column, c.column);
    EXPECT_GE(column, 0);
    EXPECT_LT(column, 6);
  }
}

// ---- Numbers ----------------------------------------------------------------------------

TEST_F(FormTest, NumberKeysWrapAndStep) {
  // With a maximum of 12, Up and Down wrap, while the page keys move by ten and do nothing if that
  // would leave the range: 2 goes to 12, but 5 stays. Space sets 0. A start of 500 counts as 12
  // for Down, giving 11, and for Page Down, giving 2; Up wraps it to 0, and Page Up leaves it as
  // it is.
  struct Case {
    std::uint16_t start;
    std::uint16_t key;
    std::uint16_t after;
  } cases[] = {{12, kUp, 0},   {0, kDown, 12},   {5, kPgUp, 5},   {2, kPgUp, 12},
               {10, kPgDn, 0}, {9, kPgDn, 9},    {7, ' ', 0},     {6, 'x', 6},
               {500, kUp, 0},  {500, kDown, 11}, {500, kPgDn, 2}, {500, kPgUp, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " key " + std::to_string(c.key));
    std::uint16_t value = c.start;
    WFORMRELEASE(form, 0);
    form = WFORMDEFINE(window);
    WFORMNUMBER(form, 0, 0, "N: ", &value, 12, -1, 0);
    EXPECT_EQ(run({c.key, kEnter}), 0);
    EXPECT_EQ(value, c.after);
  }
}

TEST_F(FormTest, NumberWithMaxZeroIsOneDigitWide) {
  std::uint16_t value = 0;
  WFORMNUMBER(form, 0, 0, "N: ", &value, 0, -1, 0);
  // With 0 as the only value in range, Up wraps from 0 to 0.
  EXPECT_EQ(run({kUp, kUp, kEnter}), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(at(0, 0, 5), "N: 0 ");
}

// ---- Push buttons -----------------------------------------------------------------------

int actions = 0;
std::uint16_t changed_by_action = 0;
void count_action() {
  ++actions;
  changed_by_action = 42;
}

TEST_F(FormTest, ButtonFlagsKeepOrCancelTheForm) {
  std::uint16_t apply = 0, cancel = 0, ok = 1;
  WFORMBUTTON(form, 0, 0, "[ Ok ]", &ok, nullptr, -1, 0);
  WFORMBUTTON(form, 8, 0, "[ Apply ]", &apply, count_action, -1, WFORM_STAY);
  WFORMBUTTON(form, 20, 0, "[ Cancel ]", &cancel, count_action, -1, WFORM_CANCEL);
  actions = 0;
  changed_by_action = 0;
  std::vector<std::uint8_t> apply_colour;
  keyboard.before_read = [&] { apply_colour.push_back(colour(8, 0)); };
  // Right goes to Apply, where both Enters run the action and the form stays open. Right again
  // reaches Cancel, whose Enter runs the same action before the form is cancelled, so the count is
  // three.
  EXPECT_EQ(run({kRight, kEnter, kEnter, kRight, kEnter}), -6);
  EXPECT_EQ(actions, 3);
  // Leaving Ok had cleared its variable; cancelling puts back the 1 it held before the run.
  EXPECT_EQ(ok, 1);  // restored
  EXPECT_EQ(apply, 0);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(apply_colour[1], scheme(1));  // still highlighted after its action
  // Sample 0 is taken before Right, sample 1 before the first Enter and sample 2 after Apply's
  // first action.
  EXPECT_EQ(apply_colour[2], scheme(1));
  EXPECT_EQ(colour(20, 0), scheme(0));

  // Apply keeps the form open, so Left can still go back to Ok. Entering Ok sets its variable and
  // leaving Apply clears that one.
  EXPECT_EQ(run({kRight, kEnter, kLeft, kEnter}), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(apply, 0);
}

// ---- Choice fields ----------------------------------------------------------------------

TEST_F(FormTest, ChoiceFieldCyclesItsChoices) {
  char value[8] = "none";
  // An empty string ends the cycle just as the null pointer does, so "hidden" cannot be reached
  // with Down.
  const char* const choices[] = {"low", "medium", "high", "", "hidden", nullptr};
  WFORMSTRING(form, 0, 0, "Level: ", value, choices, 7, 4, nullptr, -1, 0);
  std::vector<std::string> shown;
  keyboard.before_read = [&] { shown.push_back(at(7, 0, 4)); };
  // The letter is ignored, two Downs reach "high", the third stays there because the next choice
  // is empty, and Up goes back to "medium".
  EXPECT_EQ(run({'x', kDown, kDown, kDown, kUp, kEnter}), 0);
  EXPECT_STREQ(value, "medium");
  // An unknown text shows the first choice; Down stops before an empty choice; choices are cut
  // to the field.
  EXPECT_EQ(shown, (std::vector<std::string>{"low ", "low ", "medi", "high", "high", "medi"}));
  std::strcpy(value, "none");
  // Esc brings back the caller's own text, even though it is not among the choices and the field
  // showed another.
  EXPECT_EQ(run({kUp, kEsc}), -6);
  EXPECT_STREQ(value, "none");
  // There is nothing before the first choice, so Up settles on it and Enter keeps it in place of
  // the unknown text.
  EXPECT_EQ(run({kUp, kEnter}), 0);
  EXPECT_STREQ(value, "low");
}

// ---- Enabling ---------------------------------------------------------------------------

TEST_F(FormTest, LinkedFieldsFollowTheirSwitch) {
  std::uint16_t use = 0, level = 4, inverse = 0, deep = 0;
  char path[11] = "";
  WFORMCHECK(form, 0, 0, "Use", &use, -1, 0);
  WFORMNUMBER(form, 0, 1, "Level ", &level, 9, 0, 0);
  WFORMCHECK(form, 0, 2, "Inverse", &inverse, 0, WFORM_INVERT);
  // Needs Level to be enabled and not 0, so this field also depends on Use, two links away.
  WFORMSTRING(form, 0, 3, "Path ", path, nullptr, 10, 10, nullptr, 1, 0);  // through Level
  WFORMCHECK(form, 0, 4, "Deep", &deep, 3, 0);                             // through Path
  std::vector<std::string> seen;
  keyboard.before_read = [&] {
    std::string state;
    // One sign per row from 1 to 4, a minus for disabled: "-+--" means that just the inverted
    // field is on.
    for (int row = 1; row <= 4; ++row) state += colour(0, row) == scheme(7) ? '-' : '+';
    seen.push_back(state);
  };
  // Space on Use enables Level and Path, disables Inverse; Tab then skips Inverse.
  EXPECT_EQ(run({' ', kTab, kTab, 'p', kTab, kEnter}), 0);
  // Deep comes on with the p, since a text field counts as on when it is enabled and not empty.
  EXPECT_EQ(seen, (std::vector<std::string>{"-+--", "+-+-", "+-+-", "+-+-", "+-++", "+-++"}));
  EXPECT_EQ(use, 1);
  EXPECT_STREQ(path, "p");
  // Level 0 turns Path off, and Deep with it.
  seen.clear();
  EXPECT_EQ(run({kTab, ' ', kEnter}), 0);
  // Path still holds "p" here, yet Deep goes off: a disabled field does not enable those linked to
  // it.
  EXPECT_EQ(seen.back(), "+---");
}

// ---- Key filter -------------------------------------------------------------------------

std::vector<std::string> filtered;
// The buffer of the running field, which the filter writes to behind the form's back; the test
// must set it before the run.
char* filter_text = nullptr;
// Sees a key before the form does. Returning 0 drops the key, returning another code puts that one
// in its place, and setting reload makes the form take its text from the caller's buffer again.
// Comparisons use the low 16 bits of the key.
std::int32_t form_filter(int field, std::int32_t key, int* reload) {
  filtered.push_back(std::to_string(field) + ":" + std::to_string(key & 0xFFFF));
  if ((key & 0xFFFF) == kF1) return 0;  // handled (help)
  if ((key & 0xFFFF) == kF10) return kEnter;
  if ((key & 0xFFFF) == 0x3C00) {  // F2 fills the text in
    std::strcpy(filter_text, "filled");
    *reload = 1;
    return 0;
  }
  return key;
}

TEST_F(FormTest, KeyFilterHandlesReplacesAndReloads) {
  char text[11] = "abc";
  filter_text = text;
  filtered.clear();
  WFORMSTRING(form, 0, 0, "T: ", text, nullptr, 10, 10, nullptr, -1, 0);
  WFORMSETFUNC(form, nullptr, nullptr, form_filter);
  std::vector<std::string> rows;
  std::vector<int> columns;
  keyboard.before_read = [&] {
    rows.push_back(at(3, 0, 10));
    columns.push_back(display.cursor_col() - 1 - 3);
  };
  EXPECT_EQ(run({kF1, 0x3C00, 'X', kF10}), 0);
  // The log holds the keys as they came, in decimal: F1 is 0x3B00 or 15104, and F10 appears as
  // 17408, not as the Enter it was turned into.
  EXPECT_EQ(filtered, (std::vector<std::string>{"0:15104", "0:15360", "0:88", "0:17408"}));
  // After the reload the text shows from its start with the cursor on it; still fresh.
  EXPECT_EQ(rows[2], "filled    ");
  EXPECT_EQ(columns[2], 0);
  // The X replaced "filled" instead of going in before it, because reloaded text counts as fresh.
  EXPECT_STREQ(text, "X");
}

// ---- Snapshot ---------------------------------------------------------------------------

// F2 stands for a callback that resets the caller's radios and repaints the running form.
std::uint16_t* reset_radios = nullptr;
int repaint_form = 0;
// Overwrites the radios in the middle of a run and repaints, which settles the group again.
// Cancelling therefore has to work from values saved at the start of the run.
std::int32_t reset_filter(int, std::int32_t key, int*) {
  if ((key & 0xFFFF) != 0x3C00) return key;
  for (int i = 0; i < 3; ++i) reset_radios[i] = 0;
  WFORMSHOW(repaint_form);
  return 0;
}

TEST_F(FormTest, CancelBringsBackTheSettledStartOfTheRun) {
  struct Case {
    std::uint16_t before[3];
    // The state expected after Esc is the settled one, not the raw input: {1, 1, 0} comes back as
    // {1, 0, 0}, and a group with none set comes back with its first set.
    std::uint16_t after[3];
  } cases[] = {{{0, 1, 0}, {0, 1, 0}}, {{1, 1, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}};
  for (const Case& c : cases) {
    std::uint16_t radios[3] = {c.before[0], c.before[1], c.before[2]};
    char text[5] = "ab";
    WFORMRELEASE(form, 0);
    form = WFORMDEFINE(window);
    WFORMSTRING(form, 0, 0, "T ", text, nullptr, 4, 4, nullptr, -1, 0);
    for (int i = 0; i < 3; ++i) WFORMRADIO(form, 0, 1 + i, "r", &radios[i], -1, 0);
    WFORMSETFUNC(form, nullptr, nullptr, reset_filter);
    reset_radios = radios;
    repaint_form = form;
    // F2 disturbs the radios and the x changes the text, so Esc has both to undo.
    EXPECT_EQ(run({0x3C00, 'x', kEsc}), -6);
    EXPECT_EQ(std::vector<std::uint16_t>(radios, radios + 3),
              std::vector<std::uint16_t>(c.after, c.after + 3));
    EXPECT_STREQ(text, "ab");
  }
}

TEST_F(FormTest, CancelBringsBackATextLongerThanTheField) {
  // The caller put a longer text into its (larger) buffer between runs.
  char text[32] = "ab";
  // The definition sees the short text "ab", so the check against max_length passes; the longer
  // text arrives afterwards.
  WFORMSTRING(form, 0, 0, "T ", text, nullptr, 4, 4, nullptr, -1, 0);
  std::strcpy(text, "a much longer text");
  // Esc has to restore all 18 characters, so the saved copy cannot be limited to the field's
  // max_length of 4.
  EXPECT_EQ(run({'x', kEsc}), -6);
  EXPECT_STREQ(text, "a much longer text");
  // Accepting cuts the text to four characters even though no edit was made.
  EXPECT_EQ(run({kEnter}), 0);
  EXPECT_STREQ(text, "a mu");  // editing keeps to max_length
}

// ---- Callbacks ----------------------------------------------------------------------------

std::uint16_t* watched = nullptr;
// Logs the field's variable as it is at the moment of the call, "e1=1" for a set one. The array
// watched points to must have its elements in field order.
void record_enter_with_value(int field) {
  events.push_back(std::string("e")
                       .append(std::to_string(field))
                       .append("=")
                       .append(std::to_string(watched[field])));
}

TEST_F(FormTest, RadiosAndButtonsAreSetBeforeTheirEnterCallback) {
  std::uint16_t values[4] = {1, 0, 0, 0};
  WFORMRADIO(form, 0, 0, "a", &values[0], -1, 0);
  WFORMRADIO(form, 0, 1, "b", &values[1], -1, 0);
  WFORMBUTTON(form, 0, 3, "[ Ok ]", &values[2], nullptr, -1, 0);
  WFORMBUTTON(form, 8, 3, "[ No ]", &values[3], nullptr, -1, 0);
  watched = values;
  WFORMSETFUNC(form, record_enter_with_value, record_leave, nullptr);
  // Down moves the setting from the first radio to the second, Tab goes to Ok, Right to No, and
  // Enter accepts there.
  EXPECT_EQ(run({kDown, kTab, kRight, kEnter}), 0);
  EXPECT_EQ(events,
            (std::vector<std::string>{"e0=1", "l0", "e1=1", "l1", "e2=1", "l2", "e3=1", "l3"}));
  // Leaving a radio for another one in its group, or a button for the next, clears it, so just the
  // last choice of either kind is still set.
  EXPECT_EQ(std::vector<std::uint16_t>(values, values + 4),
            (std::vector<std::uint16_t>{0, 1, 0, 1}));
}

}  // namespace
