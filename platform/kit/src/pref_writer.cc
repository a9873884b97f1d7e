/*
 * Turns a PrefNode tree into the file's text and builds the nodes themselves. appendValue switches
 * on a node's kind; arrays and objects go through appendContainer, which writes the commas and
 * line breaks and hands each entry to a callback that recurses one level deeper. Objects list
 * members in the map's key order.
 */
#include <charconv>

#include "pref_tree.h"

namespace hdi::core::internal {
namespace {

constexpr char kLineBreak[] = "\r\n";

void indent(int level, std::string& out) {
  out.append(size_t(level), '\t');
}

// Only a double quote gets a backslash before it, the one escape the reader removes; any other
// backslash is copied as it is.
void appendQuoted(const std::string& text, std::string& out) {
  out += '"';
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

bool isContainer(const PrefNode& node) {
  return node.kind == PrefNode::Kind::Object || node.kind == PrefNode::Kind::Array;
}

void appendValue(const PrefNode& node, int level, std::string& out);

// An object or array whose own braces stand at `level` and whose entries one level deeper.
template <typename Entries, typename AppendEntry>
void appendContainer(char open, char close, const Entries& entries, int level, std::string& out,
                     AppendEntry appendEntry) {
  out += open;
  out += kLineBreak;
  bool first = true;
  for (const auto& entry : entries) {
    if (!first) {
      out += ',';
      out += kLineBreak;
    }
    first = false;
    indent(level + 1, out);
    appendEntry(entry);
  }
  // An empty container still gets a line break between its braces: an empty array at level 1
  // writes "[", CR LF, one TAB, "]".
  if (!first) out += kLineBreak;
  indent(level, out);
  out += close;
}

void appendValue(const PrefNode& node, int level, std::string& out) {
  switch (node.kind) {
    case PrefNode::Kind::Null:
      out += "null";
      break;
    case PrefNode::Kind::Bool:
      out += node.boolean ? "true" : "false";
      break;
    case PrefNode::Kind::Integer:
      // Exact, and the same text as "%.15lf" trimmed for every integer a double holds exactly.
      out += std::to_string(node.integer);
      break;
    case PrefNode::Kind::Real:
      out += formatPrefReal(node.real);
      break;
    case PrefNode::Kind::Text:
      appendQuoted(node.text, out);
      break;
    case PrefNode::Kind::Array:
      appendContainer('[', ']', node.elements, level, out,
                      [&](const auto& element) { appendValue(*element, level + 1, out); });
      break;
    case PrefNode::Kind::Object:
      appendContainer('{', '}', node.members, level, out, [&](const auto& member) {
        appendQuoted(member.first, out);
        out += ':';
        // A nested container starts on a new line, its braces at the key's own depth and its
        // entries one TAB deeper.
        if (isContainer(*member.second)) {
          out += kLineBreak;
          indent(level + 1, out);
        }
        appendValue(*member.second, level + 1, out);
      });
      break;
  }
}

}  // namespace

std::string formatPrefReal(double value) {
  // 400 bytes is room for the widest fixed text: 309 integer digits of the largest double, a sign,
  // a point and 15 decimals. Should to_chars fail anyway, the text is empty.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 15);
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string formatPrefText(const PrefNode& root) {
  std::string out;
  appendValue(root, 0, out);
  return out;
}

std::shared_ptr<PrefNode> PrefNode::make(Kind kind) {
  auto node = std::make_shared<PrefNode>();
  node->kind = kind;
  return node;
}

std::shared_ptr<PrefNode> PrefNode::makeBool(bool value) {
  auto node = make(Kind::Bool);
  node->boolean = value;
  return node;
}

std::shared_ptr<PrefNode> PrefNode::makeInteger(int64_t value) {
  auto node = make(Kind::Integer);
  node->integer = value;
  return node;
}

std::shared_ptr<PrefNode> PrefNode::makeText(const std::string& value) {
  auto node = make(Kind::Text);
  node->text = value;
  return node;
}

}  // namespace hdi::core::internal
