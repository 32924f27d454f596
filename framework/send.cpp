/*
 * Logs why Send::Arg could not read a payload element, telling a wrong type from an index past the
 * end.
 */
#include "framework/send.h"

#include "engine/core/debug.h"
#include "engine/core/format.h"

namespace pegstorm {

void Send::ReportBadArg(SendPayload objs, std::size_t index) {
  engine::Debug::LogError(
      index < objs.size()
          ? engine::Format("Send payload element {0} has another type", index)
          : engine::Format("Send payload has {0} elements, element {1} read", objs.size(), index));
}

}  // namespace pegstorm
