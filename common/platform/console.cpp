/*
 * Holds one process-wide console: an output stream, standard output unless redirected, and a
 * free-form reader over standard input that is made on first use. Reply failures are thrown as
 * Errors of kind Reply.
 */
#include "platform/console.h"

#include <iostream>
#include <memory>

#include "EF_ParseUtilities.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace plat {

namespace {

struct ConsoleState {
  std::ostream* out = &std::cout;
  std::unique_ptr<FreeReader> in;
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

}  // namespace

std::ostream& ConsoleOut() { return *State().out; }

void PrepareConsole() {
#ifdef _WIN32
  ::SetConsoleOutputCP(CP_UTF8);
  ::SetConsoleCP(CP_UTF8);
#endif
}

FreeReader& ConsoleIn() {
  auto& st = State();
  if (!st.in) {
    st.in = std::make_unique<FreeReader>();
    st.in->Attach(std::cin, "standard input");
  }
  return *st.in;
}

void RedirectConsole(std::istream* in, std::ostream* out) {
  auto& st = State();
  st.out = out ? out : &std::cout;
  // A new reader every time, so any line read or peeked from the earlier input is dropped.
  st.in = std::make_unique<FreeReader>();
  if (in)
    st.in->Attach(*in, "standard input");
  else
    st.in->Attach(std::cin, "standard input");
}

void SayText(std::string_view text) { ConsoleOut() << text << '\n'; }

void Warn(std::string_view text) { ConsoleOut() << "Warning: " << text << '\n'; }

void StopNoReply(std::string_view question, ReadStatus status) {
  const std::string q(TrimRight(question));
  // When input ended, a message of its own; otherwise the reader's last error, turned to kind
  // Reply and noted with the question.
  if (status == ReadStatus::End) throw Error(Fault::Reply, "no reply to \"" + q + "\": standard input ended");
  Error e = ConsoleIn().error();
  e.kind = Fault::Reply;
  throw e.Note("no valid reply to \"" + q + "\"");
}

void Pause(std::string_view text) {
  Say(text);
  ConsoleOut().flush();
  std::string_view line;
  ConsoleIn().ReadLine(line);
}

}  // namespace plat
