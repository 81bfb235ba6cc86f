// The dataset layer's message channel: its warnings ("Could not create ...",
// "Lock failed [...]", corrected field definitions) are shown in a plain modal
// message box while the message mode is 2, the mode it starts with; any other
// mode keeps them quiet.
#pragma once

#include <string>

namespace dataset {

inline constexpr int kMessageBoxMode = 2;

// The caption of the layer's plain message boxes.
inline constexpr const char* kMessageCaption = "Tomekeep";

int MessageMode();
// Answers the previous mode.
int SetMessageMode(int mode);

// Shows the text through the channel.
void ShowDatasetMessage(const std::string& text);

// Shows the text in a plain modal message box whatever the mode.
void ShowPlainMessage(const std::string& text);

}  // namespace dataset
