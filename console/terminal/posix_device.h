#pragma once
// The terminal console's device in the program: standard input and output,
// poll(2), the steady clock, and the ending signals through their wake pipe.

#include "console/terminal/device.h"

namespace terminal {

class PosixDevice final : public Device {
 public:
  void Bind() override;
  bool InputIsTerminal() override;
  bool OutputIsTerminal() override;
  bool TakesEscapes() override;
  int ScreenWidth() override;
  ssize_t Read(char* buffer, std::size_t size) override;
  ssize_t Write(std::string_view bytes, bool nonBlocking) override;
  void TellError(std::string_view line) override;
  Woken Wait(const WaitFor& what, int timeoutMs) override;
  std::chrono::steady_clock::time_point Now() override;
  bool EndingSignalArrived() override;
  bool TakeContinued() override;
  void Suspend() override;
  void EnterRawMode() override;
  void RestoreMode() override;

 protected:
  void EndProcess(int code, bool now) override;
};

}  // namespace terminal
