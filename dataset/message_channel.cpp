/*
 * Holds one mode for the whole program that decides whether a dataset warning is shown; the setter
 * returns the old mode so that a caller can put it back.
 */
#include "dataset/message_channel.h"

#include "support/errors.h"
#include "support/ui_services.h"

namespace dataset {

namespace {

int message_mode = kMessageBoxMode;

}  // namespace

int MessageMode() { return message_mode; }

int SetMessageMode(int mode) {
  int previous = message_mode;
  message_mode = mode;
  return previous;
}

void ShowDatasetMessage(const std::string& text) {
  if (message_mode == kMessageBoxMode) ShowPlainMessage(text);
}

void ShowPlainMessage(const std::string& text) { support::ShowMessageBox(text, kMessageCaption, support::MB_OK); }

}  // namespace dataset
