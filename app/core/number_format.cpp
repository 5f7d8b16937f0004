// Comma grouping of whole numbers for the song file information.
#include "app/core/number_format.h"

namespace app {

std::string GroupThousands(int64_t value) {
  // The magnitude as unsigned, so the most negative value has one too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string reversed;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) reversed += ',';
    reversed += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  if (value < 0) reversed += '-';
  return std::string(reversed.rbegin(), reversed.rend());
}

}  // namespace app
