// The host's current document and its art, as handles held by value: a default-constructed
// one is empty and every operation on it does nothing (or gives an empty result). Main thread.
#pragma once

#include <cstdint>
#include <vector>

namespace hdi::core {

class TextRange;

// Kinds of art, as bit flags for `CurrentDocument::artOfTypes`.
enum ArtType : int { TextFrameArtType = 128 };

class Art {
 public:
  Art() = default;
  explicit Art(uint64_t handle) : handle_(handle) {}

  bool isEmpty() const { return handle_ == 0; }
  uint64_t handle() const { return handle_; }
  // The text of a text frame; an empty range for art that holds no text.
  TextRange textRange() const;

 private:
  uint64_t handle_ = 0;
};

class CurrentDocument {
 public:
  CurrentDocument() = default;
  explicit CurrentDocument(uint64_t handle) : handle_(handle) {}

  bool isEmpty() const { return handle_ == 0; }
  // The host's handle of the document, the same while it is open.
  uint64_t handle() const { return handle_; }
  // Whether the host still has the document open; a closed document's handle may come back with
  // a document opened later.
  bool isOpen() const;
  // The document's art of the kinds (ArtType flags) in the document's order; empty when none.
  std::vector<Art> artOfTypes(int kinds) const;
  bool modified() const;
  void setModified(bool modified) const;

 private:
  uint64_t handle_ = 0;
};

}  // namespace hdi::core
