// The desktop program's UI services: Qt message boxes (also the fatal
// "Program halted." report and the dataset layer's plain boxes) and the
// stay-on-top yellow message and progress window.
#pragma once

#include <QPointer>
#include <memory>

#include "support/ui_services.h"

class QFrame;
class QLabel;
class QWidget;

namespace app {

class QtUiServices : public support::UiServices {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
  std::unique_ptr<support::MessageWindowSurface> CreateMessageWindow() override;
};

// One message window: a tool window that stays on top, yellow, with a framing
// panel and a message panel that fills it.
class QtMessageWindow : public support::MessageWindowSurface {
 public:
  QtMessageWindow();
  ~QtMessageWindow() override;

  support::PixelSize MeasureText(const std::string& text, support::MessageWindowFont font) override;
  int CaptionBarHeight() override;
  std::optional<support::PixelRect> CenterFormBounds() override;
  support::PixelRect ScreenBounds() override;
  void SetCaption(const std::string& caption) override;
  void SetBorder(support::MessageWindowBorder border) override;
  void SetFramePanelVisible(bool visible) override;
  void PlaceAndShow(const support::PixelRect& bounds) override;
  void ShowMessage(const std::string& text) override;

  QWidget* Window() const { return window_.get(); }

 private:
  std::unique_ptr<QWidget> window_;
  QFrame* frame_panel_ = nullptr;
  QLabel* message_panel_ = nullptr;
  QPointer<QWidget> center_form_;
};

}  // namespace app
