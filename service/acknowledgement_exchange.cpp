#include "service/acknowledgement_exchange.h"

void AcknowledgementExchange::Request(bool online) {
  if (!online) {
    ++pendingCount;
    return;
  }
  Send(0);
}

// NOT BUILT: the exchange with the service. Every start is refused, and a refused start keeps
// the signal counted.
int AcknowledgementExchange::Send(int /*inLine*/) {
  ++pendingCount;
  return 0;
}

// NOT BUILT: the answer's command words and the count's reset; the record is only released.
void AcknowledgementExchange::OnDone(std::unique_ptr<AcknowledgementRequest> /*request*/) {}
