// A form designer for the tests of controls being designed: it counts what it is told and keeps
// the mouse messages it is given, with their senders.
#pragma once

#include <vector>

#include "platform/controls/Forms.h"

namespace test {

class TRecordingDesigner : public TFormDesigner {
 public:
  void Modified() override { ++Modifications; }
  void MouseMessage(TControl* Sender, TMessage& Message) override { Mouse.push_back({Sender, Message.Msg}); }
  // How many messages Msg the designer was given by Sender.
  size_t Count(const TControl* Sender, UINT Msg) const {
    size_t n = 0;
    for (const auto& m : Mouse) n += m.Sender == Sender && m.Msg == Msg;
    return n;
  }
  struct TMouse {
    TControl* Sender;
    UINT Msg;
  };
  int Modifications = 0;
  std::vector<TMouse> Mouse;
};

}  // namespace test
