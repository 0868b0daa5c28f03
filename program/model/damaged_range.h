// A stretch of a packet that holds no sound message, as the salvage reader found it.
#pragma once

namespace satchel {

struct DamagedRange {
  long offset = 0;
  long length = 0;
  int cause = 0;  // FIDOPKT_JUNK, FIDOPKT_BAD_TYPE, FIDOPKT_CUT_FIELD or FIDOPKT_MISSING_END
};

}  // namespace satchel
