#include "system/interrupts.h"

#include <atomic>
#include <csignal>

#include "system/windows_api.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace mola {

namespace {

// The signal's number, or for Windows the console event plus one; 0 until one comes.
std::atomic<int> g_noted{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

#ifdef _WIN32

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int expected = 0;
  if (!g_noted.compare_exchange_strong(expected, static_cast<int>(event) + 1)) return FALSE;  // a second one: the default
  // The window closing ends the process once the handler returns: give the run time to stop.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(4000);
  return TRUE;
}

#else

extern "C" void OnSignal(int signal) {
  int expected = 0;
  g_noted.compare_exchange_strong(expected, signal);
}

#endif

}  // namespace

void CatchInterrupts() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // no SA_RESTART: a read of the console returns; a second signal ends the process
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
#endif
}

NotedInterrupt InterruptNoted() {
  const int noted = g_noted.load();
  if (noted == 0) return {};
#ifdef _WIN32
  switch (static_cast<DWORD>(noted - 1)) {
    case CTRL_C_EVENT: return {130, "Ctrl-C"};
    case CTRL_BREAK_EVENT: return {130, "Ctrl-Break"};
    default: return {143, "the console closing"};
  }
#else
  switch (noted) {
    case SIGINT: return {128 + SIGINT, "SIGINT"};
    case SIGTERM: return {128 + SIGTERM, "SIGTERM"};
    case SIGHUP: return {128 + SIGHUP, "SIGHUP"};
    default: return {128 + noted, "signal " + std::to_string(noted)};
  }
#endif
}

}  // namespace mola
