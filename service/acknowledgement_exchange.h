#pragma once

#include <memory>

// The record an acknowledgement worker hands back to the user-interface thread with WM_ACK_DONE.
struct AcknowledgementRequest {
  // NOT BUILT: the request and answer of the exchange with the service.
};

// The acknowledgement of signals to the service. A signal that cannot be acknowledged at once is
// counted, and the count goes out with the next exchange.
class AcknowledgementExchange {
 public:
  // pendingCount: the signals not acknowledged yet (kept in the settings).
  explicit AcknowledgementExchange(int& pendingCount) : pendingCount(pendingCount) {}

  // Sent at once while the PC is believed online, else counted.
  void Request(bool online);
  // inLine 0: starts a worker and returns 1; inLine 1: runs the exchange here and returns its
  // complete flag; 0 when nothing was sent.
  int Send(int inLine);
  // The worker's record, back on the user-interface thread; released here.
  void OnDone(std::unique_ptr<AcknowledgementRequest> request);

 private:
  int& pendingCount;
};
