/*
 * Derives a per-computer identifier from the active MachineSources. It returns the system UUID
 * when that is usable; otherwise it hashes with SHA-1, and shapes like a UUID, the first usable of
 * three further properties or, failing those, the address of the lowest-indexed adapter. Property
 * answers are cached per class and property until setMachineSources swaps the sources, while the
 * adapter list is fetched afresh each time. machineIdentifier rebuilds the value on every call, so
 * only the cache spares repeated queries.
 */
#include "base/machine_identifier.h"

#include <cstdio>
#include <map>
#include <utility>

#include "hdi/core/text.h"

namespace qv {
namespace {

MachineSources* activeSources = nullptr;

// (class, property) -> the text found, before trimming. Grows only; lives until unload.
std::map<std::pair<std::wstring, std::wstring>, std::string>& wmiValueCache() {
  static std::map<std::pair<std::wstring, std::wstring>, std::string> cache;
  return cache;
}

MachineSources& sources() {
  return activeSources ? *activeSources : systemMachineSources();
}

// At least two different characters once "-" and ":" are ignored.
bool isAcceptable(const std::string& text) {
  // For example, "" and "0000-0000" are rejected, while "A1" is accepted.
  char first = 0;
  bool haveFirst = false;
  for (char c : text) {
    if (c == '-' || c == ':') continue;
    if (!haveFirst) {
      first = c;
      haveFirst = true;
    } else if (c != first) {
      return true;
    }
  }
  return false;
}

}  // namespace

void setMachineSources(MachineSources* replacement) {
  activeSources = replacement;
  // Cached texts came from the previous sources, so they must not outlive the swap.
  wmiValueCache().clear();
}

std::string upperCaseAscii(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A UTF-8 lead byte is copied unchanged with its continuation bytes, so only ASCII letters
    // change case. Below 0xE0 it has one continuation byte, from 0xF0 three, otherwise two, cut
    // short at the end of the text. Bytes 0x80 to 0xC1 pass through one at a time.
    if (lead >= 0xC2) {
      const size_t continuation = lead < 0xE0 ? 1 : lead >= 0xF0 ? 3 : 2;
      const size_t end = std::min(text.size(), i + 1 + continuation);
      out.append(text, i, end - i);
      i = end;
      continue;
    }
    out.push_back(lead >= 'a' && lead <= 'z' ? char(lead - 'a' + 'A') : char(lead));
    ++i;
  }
  return out;
}

std::string formatAsUuid(const std::string& digest) {
  if (digest.size() != 40) return {};
  std::string shaped = digest;
  // Overwrites digest characters rather than inserting hyphens, then drops the last four. Of the
  // 40 digits, 32 remain, laid out 8-4-4-4-12.
  for (size_t position : {8, 13, 18, 23}) shaped[position] = '-';
  shaped.resize(36);
  return upperCaseAscii(shaped);
}

std::string queryWmiProperty(const std::wstring& className, const std::wstring& propertyName) {
  auto& cache = wmiValueCache();
  const auto key = std::make_pair(className, propertyName);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const std::optional<std::string> value = sources().property(className, propertyName);
  // nullopt is not cached, so the property is asked again next time; an empty text is cached like
  // any other.
  if (!value) return {};
  cache.emplace(key, *value);
  return *value;
}

std::string adapterMacAddress() {
  const auto adapters = sources().adapters();
  if (adapters.empty()) return {};
  const MachineSources::Adapter* lowest = &adapters.front();
  // The lowest index wins, and on a tie the first in list order.
  for (const auto& adapter : adapters)
    if (adapter.index < lowest->index) lowest = &adapter;
  std::string text;
  for (size_t i = 0; i < lowest->address.size(); ++i) {
    char pair[4];
    // Each byte becomes two lower-case hex digits joined by colons, for example {0x0a, 0x1b} gives
    // "0a:1b" and then "0A:1B". Four chars fit ":xx" and the terminator.
    std::snprintf(pair, sizeof pair, i ? ":%02x" : "%02x", lowest->address[i]);
    text += pair;
  }
  return upperCaseAscii(text);
}

std::string buildMachineIdentifier() {
  const std::string uuid =
      hdi::core::trimWhitespace(queryWmiProperty(L"Win32_ComputerSystemProduct", L"UUID"));
  // A usable UUID is returned trimmed but otherwise as reported, without upper-casing or hashing.
  if (isAcceptable(uuid)) return uuid;
  const std::pair<const wchar_t*, const wchar_t*> hashed[] = {
      {L"Win32_ComputerSystemProduct", L"IdentifyingNumber"},
      {L"Win32_BIOS", L"SerialNumber"},
      {L"Win32_Processor", L"UniqueId"},
  };
  for (const auto& [className, propertyName] : hashed) {
    const std::string text = hdi::core::trimWhitespace(queryWmiProperty(className, propertyName));
    if (isAcceptable(text)) return formatAsUuid(hdi::core::sha1Hex(text));
  }
  const std::string mac = hdi::core::trimWhitespace(adapterMacAddress());
  if (isAcceptable(mac)) return formatAsUuid(hdi::core::sha1Hex(mac));
  // Empty when no source yields text with two different characters.
  return {};
}

std::string machineIdentifier() {
  return buildMachineIdentifier();
}

}  // namespace qv
