#include "catalog/cover_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/native_path.h"
#include "platform/paths.h"

namespace catalog {

namespace {

constexpr size_t kHeadLength = 32;

// The picture names looked for beside a file, in the order they are
// preferred; compared without regard to the case of A-Z.
constexpr std::array<std::string_view, 3> kFolderPictureNames = {"cover", "folder", "front"};
constexpr std::array<std::string_view, 3> kFolderPictureExtensions = {".jpg", ".jpeg", ".png"};

bool Cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }

bool StartsWith(std::string_view text, size_t at, std::string_view part) {
  return text.size() >= at + part.size() && text.substr(at, part.size()) == part;
}

// A file opened for reading that is closed with the object. Opened without
// waiting, so that a named pipe in the file's place cannot stall the search.
class ReadFile {
 public:
  explicit ReadFile(const std::string& native_path)
      : fd_(open(native_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~ReadFile() {
    if (fd_ >= 0) close(fd_);
  }
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  // The file's size; nothing when it is not open or not a regular file.
  std::optional<size_t> RegularSize() const {
    struct stat info;
    if (fd_ < 0 || fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<size_t>(info.st_size);
  }
  // Up to `count` bytes from the start; fewer when the file is shorter or a
  // read fails.
  std::string Read(size_t count) const {
    std::string bytes(count, '\0');
    size_t done = 0;
    while (done < count) {
      const ssize_t got = pread(fd_, bytes.data() + done, count - done, static_cast<off_t>(done));
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
  }

 private:
  int fd_;
};

// The picture in the file at `native_path`: its bytes when the file is a
// regular file within the limit whose first bytes are those of a picture.
std::optional<CoverPicture> PictureFile(const std::string& native_path, size_t max_bytes) {
  const ReadFile file(native_path);
  const std::optional<size_t> size = file.RegularSize();
  if (!size || *size > max_bytes) return std::nullopt;
  std::string bytes = file.Read(*size);
  const std::optional<PictureKind> kind = PictureKindOf(std::string_view(bytes).substr(0, kHeadLength));
  if (!kind) return std::nullopt;
  CoverPicture picture;
  picture.kind = *kind;
  picture.bytes = std::move(bytes);
  return picture;
}

std::optional<PictureKind> KindOfMimeType(std::string_view mime_type) {
  if (mime_type == "image/jpeg" || mime_type == "image/jpg") return PictureKind::kJpeg;
  if (mime_type == "image/png") return PictureKind::kPng;
  if (mime_type == "image/gif") return PictureKind::kGif;
  if (mime_type == "image/webp") return PictureKind::kWebp;
  if (mime_type == "image/bmp" || mime_type == "image/x-bmp" || mime_type == "image/x-ms-bmp") {
    return PictureKind::kBmp;
  }
  return std::nullopt;
}

std::optional<CoverPicture> EmbeddedPicture(const std::string& native_path, const std::atomic<bool>* cancel,
                                            const CoverLimits& limits, const EmbeddedCoverReader& read_embedded) {
  if (!read_embedded) return std::nullopt;
  std::optional<platform::audio::EmbeddedPicture> embedded =
      read_embedded(native_path, cancel, {limits.max_bytes, limits.max_sound_time});
  if (!embedded || Cancelled(cancel) || embedded->bytes.size() > limits.max_bytes) return std::nullopt;
  // The bytes decide; the type the tag claims serves when they say nothing
  // (a tag's picture is not checked as strictly as a file).
  std::optional<PictureKind> kind = PictureKindOf(std::string_view(embedded->bytes).substr(0, kHeadLength));
  if (!kind) kind = KindOfMimeType(embedded->mime_type);
  if (!kind) return std::nullopt;
  CoverPicture picture;
  picture.origin = CoverPicture::Origin::kEmbedded;
  picture.kind = *kind;
  picture.bytes = std::move(embedded->bytes);
  return picture;
}

std::string LowerAscii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// Where a folder picture's name stands in the preferred order; nothing for
// other names.
std::optional<size_t> FolderPictureRank(std::string_view name) {
  const std::string lowered = LowerAscii(name);
  for (size_t n = 0; n < kFolderPictureNames.size(); ++n) {
    for (size_t e = 0; e < kFolderPictureExtensions.size(); ++e) {
      if (lowered == std::string(kFolderPictureNames[n]) + std::string(kFolderPictureExtensions[e])) {
        return n * kFolderPictureExtensions.size() + e;
      }
    }
  }
  return std::nullopt;
}

// The folder's picture names (native form) in the order they are tried:
// by rank, then by name so that the choice never depends on the folder's
// listing order.
std::vector<std::string> FolderPictureNames(const std::string& native_folder) {
  std::vector<std::pair<size_t, std::string>> found;
  DIR* folder = opendir(native_folder.c_str());
  if (folder == nullptr) return {};
  while (const dirent* entry = readdir(folder)) {
    if (const std::optional<size_t> rank = FolderPictureRank(entry->d_name)) found.emplace_back(*rank, entry->d_name);
  }
  closedir(folder);
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [rank, name] : found) names.push_back(std::move(name));
  return names;
}

std::optional<CoverPicture> FolderPicture(const std::string& full_path, const std::atomic<bool>* cancel,
                                          size_t max_bytes) {
  const size_t slash = full_path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string folder = full_path.substr(0, slash == 0 ? 1 : slash);
  const std::string native_folder = platform::NativePath(folder);
  for (const std::string& name : FolderPictureNames(native_folder)) {
    if (Cancelled(cancel)) return std::nullopt;
    const std::string native_path = native_folder + (native_folder == "/" ? "" : "/") + name;
    std::optional<CoverPicture> picture = PictureFile(native_path, max_bytes);
    if (!picture) continue;
    picture->origin = CoverPicture::Origin::kFolder;
    picture->path = platform::AnsiFromNative(native_path).value_or("");
    return picture;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureKind> PictureKindOf(std::string_view head) {
  if (StartsWith(head, 0, "\xFF\xD8\xFF")) return PictureKind::kJpeg;
  // Signature, then the IHDR chunk that must come first.
  if (StartsWith(head, 0, "\x89PNG\r\n\x1A\n") && StartsWith(head, 12, "IHDR")) return PictureKind::kPng;
  if ((StartsWith(head, 0, "GIF87a") || StartsWith(head, 0, "GIF89a")) && head.size() >= 13) {
    return PictureKind::kGif;
  }
  if (StartsWith(head, 0, "RIFF") && StartsWith(head, 8, "WEBPVP8")) return PictureKind::kWebp;
  // "BM", then a header of one of the known sizes.
  if (StartsWith(head, 0, "BM") && head.size() >= 18) {
    const unsigned header_size = static_cast<unsigned char>(head[14]) | static_cast<unsigned char>(head[15]) << 8 |
                                 static_cast<unsigned char>(head[16]) << 16 |
                                 static_cast<unsigned>(static_cast<unsigned char>(head[17])) << 24;
    if (header_size == 12 || header_size == 40 || header_size == 52 || header_size == 56 || header_size == 64 ||
        header_size == 108 || header_size == 124) {
      return PictureKind::kBmp;
    }
  }
  return std::nullopt;
}

bool MayHoldEmbeddedPicture(std::string_view head) {
  return StartsWith(head, 0, "ID3") || StartsWith(head, 0, "fLaC") || StartsWith(head, 0, "OggS") ||
         StartsWith(head, 4, "ftyp") ||
         (StartsWith(head, 0, "FORM") && (StartsWith(head, 8, "AIFF") || StartsWith(head, 8, "AIFC"))) ||
         (StartsWith(head, 0, "RIFF") && StartsWith(head, 8, "WAVE")) ||
         StartsWith(head, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11");  // ASF (WMA)
}

std::optional<CoverPicture> FindCoverPicture(const std::string& attached_path, const std::atomic<bool>* cancel,
                                             const CoverLimits& limits, const EmbeddedCoverReader& read_embedded) {
  if (attached_path.empty() || Cancelled(cancel)) return std::nullopt;
  const std::string full_path = platform::ExpandFullPath(attached_path);
  const std::string native_path = platform::NativePath(full_path);
  std::string head;
  {
    const ReadFile file(native_path);
    if (!file.RegularSize()) return std::nullopt;
    head = file.Read(kHeadLength);
  }
  if (PictureKindOf(head)) {
    if (std::optional<CoverPicture> picture = PictureFile(native_path, limits.max_bytes)) {
      picture->path = full_path;
      return picture;
    }
  } else if (MayHoldEmbeddedPicture(head)) {
    if (std::optional<CoverPicture> picture = EmbeddedPicture(native_path, cancel, limits, read_embedded)) {
      picture->path = full_path;
      return picture;
    }
  }
  if (Cancelled(cancel)) return std::nullopt;
  return FolderPicture(full_path, cancel, limits.max_bytes);
}

}  // namespace catalog
