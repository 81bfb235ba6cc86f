/*
 * Shows the program's message boxes and its floating message window with Qt widgets, behind the
 * interface the support layer calls. MessageBox takes a style word apart into icon and buttons,
 * runs the box and turns the pressed button back into an ID. The message window starts hidden and
 * without a size: a caller measures its texts, sets caption and border, then places it. SetBorder
 * belongs before PlaceAndShow, which reads the window flags to work out the inner height.
 */
#include "app/qt_ui_services.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "app/app_style.h"
#include "app/text_edge.h"

namespace app {

namespace {

// Looks at bits 4 to 7 of the style only, so the button choice in the low four bits does not
// disturb the match. An unknown value there gives a box without an icon.
QMessageBox::Icon IconOf(unsigned style) {
  switch (style & 0xF0) {
    case support::MB_ICONERROR:
      return QMessageBox::Critical;
    case support::MB_ICONQUESTION:
      return QMessageBox::Question;
    case support::MB_ICONWARNING:
      return QMessageBox::Warning;
    case support::MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

struct ButtonChoice {
  QMessageBox::StandardButton button;
  int result;
};

// The order carries meaning: MessageBox makes the first entry the default button and the last one
// the answer of the close box. An unknown value gives a lone OK, so the list is never empty and
// front() and back() are valid.
std::vector<ButtonChoice> ButtonsOf(unsigned style) {
  switch (style & 0x0F) {
    case support::MB_OKCANCEL:
      return {{QMessageBox::Ok, support::IDOK}, {QMessageBox::Cancel, support::IDCANCEL}};
    case support::MB_YESNOCANCEL:
      return {{QMessageBox::Yes, support::IDYES},
              {QMessageBox::No, support::IDNO},
              {QMessageBox::Cancel, support::IDCANCEL}};
    case support::MB_YESNO:
      return {{QMessageBox::Yes, support::IDYES}, {QMessageBox::No, support::IDNO}};
    default:
      return {{QMessageBox::Ok, support::IDOK}};
  }
}

constexpr QRgb kMessageWindowYellow = qRgb(255, 255, 0);

}  // namespace

int QtUiServices::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  QMessageBox box(IconOf(style), ToQt(caption), ToQt(text), QMessageBox::NoButton, QApplication::activeWindow());
  // Without this Qt would guess the format, and a text that looks like HTML would lose its markup
  // characters.
  box.setTextFormat(Qt::PlainText);
  const std::vector<ButtonChoice> choices = ButtonsOf(style);
  for (const ButtonChoice& choice : choices) box.addButton(choice.button);
  box.setDefaultButton(choices.front().button);
  // The window's close box answers like the last button (Cancel, No or OK).
  box.setEscapeButton(choices.back().button);
  box.exec();
  const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (const ButtonChoice& choice : choices) {
    if (choice.button == pressed) return choice.result;
  }
  // Reached when the clicked button matches no choice; the answer is then the same as for the
  // close box.
  return choices.back().result;
}

std::unique_ptr<support::MessageWindowSurface> QtUiServices::CreateMessageWindow() {
  return std::make_unique<QtMessageWindow>();
}

// The window active now is remembered as the one to centre on, through a QPointer that turns null
// if that window is destroyed.
QtMessageWindow::QtMessageWindow() : window_(std::make_unique<QWidget>()), center_form_(QApplication::activeWindow()) {
  window_->setObjectName("TVxMsg");
  window_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window_->setAttribute(Qt::WA_ShowWithoutActivating);
  window_->setAutoFillBackground(true);
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, QColor(kMessageWindowYellow));
  palette.setColor(QPalette::WindowText, Qt::black);
  window_->setPalette(palette);
  window_->setFont(ProgramFont());
  window_->resize(0, 0);
  frame_panel_ = new QFrame(window_.get());
  frame_panel_->setFrameStyle(QFrame::Box | QFrame::Plain);
  message_panel_ = new QLabel(window_.get());
  message_panel_->setAlignment(Qt::AlignCenter);
  message_panel_->setTextFormat(Qt::PlainText);
}

QtMessageWindow::~QtMessageWindow() = default;

support::PixelSize QtMessageWindow::MeasureText(const std::string& text, support::MessageWindowFont font) {
  const QFont measured = font == support::MessageWindowFont::System ? QApplication::font("QMdiSubWindowTitleBar")
                                                                    : window_->font();
  const QSize size = QFontMetrics(measured).size(Qt::TextSingleLine, ToQt(text));
  return {size.width(), size.height()};
}

int QtMessageWindow::CaptionBarHeight() { return window_->style()->pixelMetric(QStyle::PM_TitleBarHeight); }

std::optional<support::PixelRect> QtMessageWindow::CenterFormBounds() {
  if (!center_form_) return std::nullopt;
  const QRect frame = center_form_->frameGeometry();
  return support::PixelRect{frame.left(), frame.top(), frame.width(), frame.height()};
}

support::PixelRect QtMessageWindow::ScreenBounds() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect bounds = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  return {bounds.left(), bounds.top(), bounds.width(), bounds.height()};
}

void QtMessageWindow::SetCaption(const std::string& caption) { window_->setWindowTitle(ToQt(caption)); }

void QtMessageWindow::SetBorder(support::MessageWindowBorder border) {
  // setWindowFlags hides a visible window, so the state is noted first and the window shown again
  // afterwards.
  const bool visible = window_->isVisible();
  const Qt::WindowFlags flags = border == support::MessageWindowBorder::Dialog
                                    ? Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                                    : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
  window_->setWindowFlags(flags);
  if (visible) window_->show();
}

void QtMessageWindow::SetFramePanelVisible(bool visible) { frame_panel_->setVisible(visible); }

void QtMessageWindow::PlaceAndShow(const support::PixelRect& bounds) {
  // The bounds are outer ones; a caption bar takes its height from the inside.
  const bool captioned = !(window_->windowFlags() & Qt::FramelessWindowHint);
  // With a caption bar of 30 pixels, bounds 100 high leave 70 for the content; bounds lower than
  // the bar leave 0, not a negative height.
  const int height = captioned ? std::max(0, bounds.height - CaptionBarHeight()) : bounds.height;
  window_->move(bounds.left, bounds.top);
  window_->resize(bounds.width, height);
  frame_panel_->setGeometry(0, 0, bounds.width, height);
  message_panel_->setGeometry(0, 0, bounds.width, height);
  message_panel_->raise();
  window_->show();
}

void QtMessageWindow::ShowMessage(const std::string& text) {
  message_panel_->setText(ToQt(text));
  // repaint draws the text at once instead of queueing it, for callers that do not return to the
  // event loop soon. processEvents also lets user input through, so other handlers can run before
  // this returns.
  message_panel_->repaint();
  QCoreApplication::processEvents();
}

}  // namespace app
