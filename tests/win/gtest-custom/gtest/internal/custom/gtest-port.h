// GoogleTest port override for MinGW with the win32 thread model. That libstdc++ has no
// std::mutex or std::condition_variable, which gtest-port.h uses only for
// internal::Notification; this header supplies Notification on a Win32 event instead. The
// include directory holding it is put in front of googletest's own (empty) custom header.
#ifndef MORVAK_GTEST_CUSTOM_PORT_H_
#define MORVAK_GTEST_CUSTOM_PORT_H_

#if defined(__MINGW32__) && !defined(_GLIBCXX_HAS_GTHREADS)
#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : event_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() { ::CloseHandle(event_); }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;
  void Notify() { ::SetEvent(event_); }
  void WaitForNotification() { ::WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace internal
}  // namespace testing
#endif

#endif  // MORVAK_GTEST_CUSTOM_PORT_H_
