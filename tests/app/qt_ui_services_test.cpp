/*
 * Runs the Qt message box and progress window behind the support layer's calls, without a visible
 * screen. The fixture installs its QtUiServices for the length of a test and puts the former
 * services back afterwards. A message box blocks its caller, so a test first calls AnswerNextBox,
 * then ShowMessageBox, and then checks what was noted in the shown_ fields.
 */
#include "app/qt_ui_services.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "support/errors.h"
#include "support/progress.h"
#include "tests/app/app_fixture.h"

namespace app_testing {
namespace {

class QtUiServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs the application object before any widget can be made.
    OffscreenApplication();
    previous_ = support::InstallUiServices(&qt_);
  }
  void TearDown() override { support::InstallUiServices(previous_); }

  // Presses a button of the message box that the next exec shows, after
  // noting what it shows.
  void AnswerNextBox(QMessageBox::StandardButton button) {
    // A zero timer fires only once an event loop runs, which here is the loop of the box itself.
    // That is why the answer has to be arranged before the box is opened.
    QTimer::singleShot(0, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shown_text_ = box->text();
      shown_caption_ = box->windowTitle();
      shown_icon_ = box->icon();
      // The list grows with each box and isn't cleared. A test counts the buttons after its first
      // box, or looks at the last one only.
      for (QAbstractButton* b : box->buttons()) shown_buttons_ << box->standardButton(b);
      // The click comes last because it ends the box, and everything worth checking has to be read
      // before that.
      box->button(button)->click();
    });
  }

  app::QtUiServices qt_;
  QString shown_text_;
  QString shown_caption_;
  QMessageBox::Icon shown_icon_ = QMessageBox::NoIcon;
  QList<QMessageBox::StandardButton> shown_buttons_;

 private:
  support::UiServices* previous_ = nullptr;
};

TEST_F(QtUiServicesTest, YesNoBoxAnswersTheButtonPressed) {
  AnswerNextBox(QMessageBox::No);
  EXPECT_EQ(support::ShowMessageBox("Delete?", "Confirm", support::MB_YESNO | support::MB_ICONQUESTION),
            support::IDNO);
  EXPECT_EQ(shown_icon_, QMessageBox::Question);
  EXPECT_EQ(shown_buttons_.size(), 2);
  AnswerNextBox(QMessageBox::Yes);
  EXPECT_EQ(support::ShowMessageBox("Delete?", "Confirm", support::MB_YESNO), support::IDYES);
}

TEST_F(QtUiServicesTest, TextsArriveAsWindows1252AndKeepTheirBlanks) {
  AnswerNextBox(QMessageBox::Ok);
  EXPECT_EQ(support::ShowMessageBox("        Invalid date       ", "Caf\xE9", support::MB_OK), support::IDOK);
  EXPECT_EQ(shown_text_, "        Invalid date       ");
  // The caption was passed as the single byte E9 and must arrive as the character é.
  EXPECT_EQ(shown_caption_, QString::fromUtf8("Caf\u00e9"));
  EXPECT_EQ(shown_icon_, QMessageBox::NoIcon);
  AnswerNextBox(QMessageBox::Ok);
  support::ShowMessageBox("Error # 2 (File not found)\r\nx [Use]", "Program halted.",
                          support::MB_OK | support::MB_ICONERROR);
  EXPECT_EQ(shown_icon_, QMessageBox::Critical);
  EXPECT_EQ(shown_caption_, "Program halted.");
  EXPECT_EQ(shown_buttons_.back(), QMessageBox::Ok);
}

// Finds the progress window by its object name among the top-level widgets, or gives null when
// there is none.
QWidget* MessageWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "TVxMsg") return widget;
  }
  return nullptr;
}

TEST_F(QtUiServicesTest, ProgressWindowIsAYellowStayOnTopToolWindowWhileItLives) {
  {
    // The inner block ends the life of `progress`, so the check after it can show that the window
    // went with it.
    support::TVxProgress100 progress;
    QWidget* window = MessageWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 255, 0));
    const QLabel* panel = window->findChild<QLabel*>();
    ASSERT_NE(panel, nullptr);
    // The text starts with 100 characters and each step takes one away, so 99 are left after one
    // Step.
    EXPECT_EQ(panel->text().size(), 100);
    progress.Step();
    EXPECT_EQ(panel->text().size(), 99);
    // Measured with the window's own font, so the check holds whatever font the machine supplies.
    EXPECT_GE(window->width(), QFontMetrics(window->font()).horizontalAdvance(QString(100, '|')));
  }
  EXPECT_EQ(MessageWindow(), nullptr);
}

}  // namespace
}  // namespace app_testing
