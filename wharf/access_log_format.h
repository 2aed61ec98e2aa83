#pragma once

#include <string>
#include <string_view>

#include "wharf/civil_time.h"
#include "wharf/request.h"

// "websvrlog_20261206.txt" for the local date.
std::string AccessLogFileName(const CivilTime& localNow);

// First lines of a new day's file: "LogDatei für Sunday, December 06, 2026" and an empty line.
std::string AccessLogHeading(const CivilTime& localNow);

// One line with its "\n"; the caller writes it in text mode.
std::string AccessLogLine(const CivilTime& localNow, const CRequest& request);

// Control bytes would let a client forge log lines, so they are written as %XX.
std::string LogSafe(std::string_view text);
