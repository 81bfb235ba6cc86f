// The picture area beside the editor's fields: the cover of the chosen entry
// (the attached picture, the picture inside an attached sound file, or a
// cover picture in its folder), else a quiet drawn placeholder.
//
// The picture is found and decoded on worker threads, never on the
// user-interface thread. Each choice gets a new generation number: what an
// older choice finds later is dropped, so a slow picture can never replace
// the one chosen after it. A missing, damaged or oversized file shows the
// placeholder; nothing is reported.
#pragma once

#include <QImage>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/cover_image.h"

namespace app {

class CoverView : public QWidget {
  Q_OBJECT

 public:
  enum class Showing { kPlaceholder, kPicture };

  explicit CoverView(QWidget* parent = nullptr);
  ~CoverView() override;

  // Shows the cover for the entry whose attached file is `attached_path`
  // (as the file field shows it); an empty path shows the placeholder.
  void ShowCoverOf(const QString& attached_path);
  void ShowPlaceholder();

  Showing State() const { return cover_ ? Showing::kPicture : Showing::kPlaceholder; }
  // Whether a choice is still being looked for or decoded.
  bool Loading() const { return loading_; }
  // The picture shown (null for the placeholder), decoded for the area at
  // the window's scale factor.
  QImage Picture() const { return cover_ ? cover_->image : QImage(); }
  // The file the picture came from (the sound file for a picture inside it).
  QString PicturePath() const { return cover_ ? cover_->path : QString(); }
  // The path of the latest choice.
  QString ChosenPath() const { return chosen_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // The latest choice is settled: its picture or the placeholder is shown.
  void CoverSettled();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Job;
  // The area's size in device pixels: what pictures are decoded for.
  QSize DeviceBox() const;
  // Cancels what an older choice still does and starts a new generation.
  uint64_t NextGeneration();
  void StartLoading(const QString& path);
  // Decodes the kept bytes again when the area grew or the scale factor
  // changed beyond what the picture was decoded for.
  void DecodeAgainIfSharper();
  void Finish(uint64_t generation, std::optional<DecodedCover> cover);
  void Settle(std::optional<DecodedCover> cover);
  void PaintPicture(QPainter& painter, const QRect& area) const;
  void PaintPlaceholder(QPainter& painter, const QRect& area) const;

  QThreadPool pool_;
  uint64_t generation_ = 0;
  std::shared_ptr<std::atomic<bool>> cancel_;
  QString chosen_;
  bool loading_ = false;
  std::optional<DecodedCover> cover_;
  // The box the shown picture was decoded for.
  QSize decoded_box_;
  // The picture of an earlier choice stays up this long while the next one
  // loads, so that moving through the list does not flicker.
  QTimer stale_timer_;
  bool stale_ = false;
  // Waits for the area to stop changing size before decoding again.
  QTimer sharpen_timer_;
};

}  // namespace app
