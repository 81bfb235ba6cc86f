/*
 * Works out the text, size and position of a message window and passes them to a surface from the
 * UI services. ShowText does the layout: it measures, matches the border to the caption, places
 * the window if needed and shows the text last. The progress window reuses this with a bar of
 * characters as its text.
 */
#include "support/progress.h"

#include <algorithm>

namespace support {

namespace {

// Margin around the text, over both sides together.
constexpr int kTextMargin = 30;

}  // namespace

TVxMsg::TVxMsg() : surface_(Ui().CreateMessageWindow()) {}

TVxMsg::~TVxMsg() = default;

void TVxMsg::SetCaption(const std::string& caption) {
  caption_ = caption;
  surface_->SetCaption(caption);
}

void TVxMsg::ShowText(const std::string& text) {
  if (!text.empty()) message_text_ = text;
  const PixelSize extent = surface_->MeasureText(message_text_, MessageWindowFont::Window);
  int width = extent.width + kTextMargin;
  int height = extent.height + kTextMargin;

  const MessageWindowBorder wanted = caption_.empty() ? MessageWindowBorder::None : MessageWindowBorder::Dialog;
  const bool border_changed = wanted != border_;
  if (border_changed) {
    border_ = wanted;
    surface_->SetBorder(border_);
  }
  if (border_ == MessageWindowBorder::Dialog) {
    height += surface_->CaptionBarHeight();
    width = std::max(width, surface_->MeasureText(caption_, MessageWindowFont::System).width);
    surface_->SetFramePanelVisible(false);
  } else {
    surface_->SetFramePanelVisible(true);
  }

  // Bounds start at 0 by 0, so the margin alone makes the first call place the window. Later,
  // growth in either direction replaces both sizes.
  if (bounds_.width < width || bounds_.height < height || border_changed) PlaceCentred(width, height);
  surface_->ShowMessage(message_text_);
}

void TVxMsg::PlaceCentred(int width, int height) {
  const PixelRect around = surface_->CenterFormBounds().value_or(surface_->ScreenBounds());
  // A width of 300 in an area 1000 wide starting at 100 gives left = 100 + 350 = 450.
  bounds_ = {around.left + (around.width - width) / 2, around.top + (around.height - height) / 2, width, height};
  surface_->PlaceAndShow(bounds_);
  visible_ = true;
}

TVxProgress100::TVxProgress100() : TVxProgress100("Progress") {}

TVxProgress100::TVxProgress100(const std::string& caption) : bar_(kBarLength, '|') {
  SetCaption(caption);
  ShowText(bar_);
}

void TVxProgress100::Step() {
  if (!bar_.empty()) {
    bar_.erase(0, 1);
  } else {
    bar_.assign(kBarLength, '|');
  }
  // Step 100 empties the bar, and ShowText takes an empty text as a repeat, so the last '|' stays
  // until step 101 refills it.
  ShowText(bar_);
}

}  // namespace support
