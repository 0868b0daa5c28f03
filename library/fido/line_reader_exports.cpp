// C exports of the message text line reader and the blank/underscore coding.
#include "bramble.h"
#include "fido/line_reader.h"

extern "C" {

char* FIDOMSGGETSTR(char* buffer, int size, FILE* stream, char* terminator) {
  return bramble::shared_line_reader().get_line(buffer, size, stream, terminator);
}

int FIDOMSGGETSTRSEEK(FILE* stream, long offset, int16_t origin) {
  return bramble::shared_line_reader().seek(stream, offset, origin);
}

long FIDOMSGGETSTRTELL(void) {
  return bramble::shared_line_reader().tell();
}

char* FIDOENCODESTR(char* text) {
  return bramble::encode_blanks(text);
}

char* FIDODECODESTR(char* text) {
  return bramble::decode_blanks(text);
}

}  // extern "C"

static_assert(FIDOMSG_END_OF_DATA == bramble::kEndOfData);
