// An open multiple-index file: its header in memory and the positioned reads
// and writes of tag headers and nodes, each checked against the file's size so
// that a damaged pointer is reported instead of followed.
#pragma once

#include <cstdint>
#include <string>

#include "index/mdx_header.h"
#include "index/mdx_node.h"
#include "index/node_cache.h"
#include "index/tag_header.h"
#include "platform/files.h"

namespace mdx {

// What messages about a node name: the work area, the tag's order number and
// name, and the layout the node is read with.
struct NodeContext {
  uint8_t area = 0;
  uint8_t order = 0;
  std::string tag_name;
  NodeLayout layout;
};

class MdxFile {
 public:
  // Creates (or empties) the file and opens it for reading and writing,
  // exclusively. Returns the I/O result.
  int Create(const std::string& path);
  // Opens an existing file with a file mode (platform/files.h).
  int Open(const std::string& path, uint8_t mode);
  int Close();
  bool IsOpen() const { return file_.IsOpen(); }

  // The index name that messages carry.
  const std::string& Name() const { return name_; }
  uint64_t Size() const { return size_; }
  // Takes the file's size again (another program may have appended blocks).
  int RefreshSize() { return file_.Size(&size_); }
  platform::File& File() { return file_; }

  // Reads the header; records 222 "Unable to open index: " when the file is
  // shorter than header and one block, or the header cannot be read whole.
  bool ReadHeader(const std::string& routine);
  // Writes the whole header at offset 0 and clears its changed flag. A
  // failure records "Error writing index file: ".
  bool WriteHeader();

  // The used part of a tag header at `page`; false (nothing recorded) when it
  // lies outside the file or cannot be read. `io_result` takes the I/O result.
  bool ReadTagHeader(uint32_t page, TagHeader& tag, int* io_result = nullptr) const;
  bool WriteTagHeader(uint32_t page, TagHeader& tag);

  // Appends whole 1024-byte blocks at the end of the file and returns the page
  // of the first, or 0 after recording the write's failure.
  uint32_t AppendBlocks(const uint8_t* blocks, size_t count);
  // The page the next appended block will have.
  uint32_t NextPage() const { return static_cast<uint32_t>(size_ / kPageSize); }

  // Reads the node at `page`, from the node cache when it holds it. A page of
  // 0, one inside the header or one whose block does not lie wholly in the
  // file, and a node whose key count is more than the layout lets a node
  // hold, record an error (254 and 222) instead.
  bool ReadNode(uint32_t page, Node& node, const NodeContext& context) const;
  bool WriteNode(uint32_t page, const Node& node);

  // Drops every cached node: another program may have changed the file.
  void ForgetNodes() { nodes_.Clear(); }
  NodeCache& Nodes() { return nodes_; }

  MdxHeader header;

 private:
  // Reads the node from the file and keeps it in the cache.
  bool ReadNodeFromFile(uint32_t page, Node& node, const NodeContext& context) const;

  platform::File file_;
  std::string name_;
  uint64_t size_ = 0;
  mutable NodeCache nodes_;
};

}  // namespace mdx
