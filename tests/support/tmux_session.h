// A shell in a tmux pane, for tests of what reaches the user's shell: the screen a program
// leaves behind, job control, resizing. tmux keeps its own saved cursor and alternate screen,
// unlike the in-process terminal emulator.
//
//   test_tmux::TmuxSession tmux(dir.path(), 80, 25);   // its own server and socket
//   ASSERT_TRUE(tmux.started());                        // after TmuxSession::installed()
//   tmux.type(satchel + " x.pkt");
//   tmux.keys({"Enter"});
//   ASSERT_TRUE(tmux.wait_for_text("Packet from:")) << tmux.dump();
//   tmux.keys({"C-z"});                                 // key names as tmux send-keys takes them
//   EXPECT_EQ(tmux.query("#{alternate_on}"), "0");
//
// The server is killed when the session goes, with every program in it.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace test_tmux {

class TmuxSession {
 public:
  // Starts a server on a new socket in `directory` with one session of cols x rows running bash
  // (no start files, prompt "$ ", TERM=tmux-256color, HOME=directory).
  TmuxSession(const std::string& directory, int cols, int rows);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Whether a tmux program is on the path: tests skip without one (from SetUp, so that the
  // test body never runs).
  static bool installed();
  // False when tmux could not start its session.
  bool started() const { return started_; }

  void type(const std::string& text);                // literally
  void keys(const std::vector<std::string>& names);  // "Enter", "F10", "C-z", "Down"
  void resize(int cols, int rows);
  // The pane's rows, trailing blanks dropped.
  std::vector<std::string> rows();
  std::string row(int index);
  // A tmux format for the pane, such as "#{alternate_on}" or "#{cursor_y}".
  std::string query(const std::string& format);

  bool wait_until(const std::function<bool()>& done,
                  std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));
  bool wait_for_text(const std::string& text,
                     std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));
  // The pane, for failure messages.
  std::string dump();

 private:
  std::string run(const std::vector<std::string>& args);

  std::string directory_;
  std::string socket_;
  bool started_ = false;
};

}  // namespace test_tmux
