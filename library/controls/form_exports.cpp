// The C exports of forms. Form numbers are taken as their low 16 bits.
#include "controls/form.h"

using namespace bramble;

namespace {
// Gives C callers a flat set of functions over the form code, each passing its arguments on and
// returning the inner result unchanged. A form is built by WFORMDEFINE, whose result is the number
// the other calls take, then filled by the field calls, and shown, run or released. No state is
// kept here; number checks and argument checks happen in the functions called.
int form_number(int form) {
  // The result is signed, so 65537 means form 1, while 65535 becomes -1 and finds no form.
  return static_cast<std::int16_t>(form);
}
}  // namespace

extern "C" {

BRAMBLE_API int WFORMDEFINE(int window) {
  return define_form(window);
}
BRAMBLE_API int WFORMSTRING(int form, int x, int y, const char* label, char* text,
                            const char* const* choices, int max_length, int width,
                            WFORMVALIDATE validate, int link, int flags) {
  return add_text_field(form_number(form), x, y, label, text, choices, max_length, width, validate,
                        link, flags);
}
BRAMBLE_API int WFORMCHECK(int form, int x, int y, const char* label, uint16_t* value, int link,
                           int flags) {
  // Check boxes, radio buttons and push buttons share one function; only push buttons carry an
  // action, so null goes here.
  return add_flag_field(form_number(form), kCheckBox, x, y, label, value, nullptr, link, flags);
}
BRAMBLE_API int WFORMRADIO(int form, int x, int y, const char* label, uint16_t* value, int link,
                           int flags) {
  return add_flag_field(form_number(form), kRadioButton, x, y, label, value, nullptr, link, flags);
}
BRAMBLE_API int WFORMNUMBER(int form, int x, int y, const char* label, uint16_t* value, int max,
                            int link, int flags) {
  return add_number_field(form_number(form), x, y, label, value, max, link, flags);
}
BRAMBLE_API int WFORMBUTTON(int form, int x, int y, const char* label, uint16_t* state,
                            WFORMACTION action, int link, int flags) {
  return add_flag_field(form_number(form), kPushButton, x, y, label, state, action, link, flags);
}
BRAMBLE_API int WFORMSETFUNC(int form, WFORMFIELDFUNC on_enter, WFORMFIELDFUNC on_leave,
                             WFORMKEYFILTER key_filter) {
  return set_form_callbacks(form_number(form), on_enter, on_leave, key_filter);
}
BRAMBLE_API int WFORMSHOW(int form) {
  return show_form(form_number(form));
}
BRAMBLE_API int WFORMHIDE(int form) {
  return hide_form(form_number(form));
}
BRAMBLE_API int WFORMRELEASE(int form, int leave_shown) {
  return release_form(form_number(form), leave_shown);
}
BRAMBLE_API int WFORMGET(int form) {
  // Returns only when the run has ended or could not start.
  return run_form(form_number(form));
}

}  // extern "C"
