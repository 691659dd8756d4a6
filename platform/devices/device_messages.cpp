/*
 * Builds the numbered error text with numberField at width 3, so 5 is padded with two blanks.
 */
#include "platform/devices/device_messages.h"

#include "platform/devices/number_field.h"

namespace korva {

std::string numberedErrorMessage(int errorNumber) {
  return "Error " + numberField(errorNumber, 3) +
         "  has occurred.  See the BASIC manual for explanation.";
}

}  // namespace korva
