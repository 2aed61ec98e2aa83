#include "dialup/ras_link.h"

void RasLink::Start() {}

void RasLink::Stop() {}
