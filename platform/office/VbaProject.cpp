/*
 * Turns VBA source texts into the bytes of a macro project. BuildVbaProject writes the project
 * text, the name map and the dir records, puts attribute lines before the module sources,
 * compresses dir and sources with VbaCompress, and hands the named streams to BuildCompoundFile,
 * which lays them out in sectors. Module names and the project ID recur in several streams, so
 * they must stay in step. VbaDecompress reverses the compression and shares copyTokenHelp with it,
 * so a change to the token layout reaches both directions.
 */
#include "platform/office/VbaProject.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace {
void put16(QByteArray& b, uint16_t v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8));
}
void put32(QByteArray& b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b.append(char((v >> (8 * k)) & 0xFF));
}
// Overwrites four bytes in place, so the array must already reach at + 4; the directory entries
// start as 128 zero bytes for this.
void set32(QByteArray& b, int at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = char((v >> (8 * k)) & 0xFF);
}
// The caller checks that at + 1 lies inside the array. The casts keep a byte such as 0xB0 from
// being sign-extended into the upper half.
uint16_t get16(const QByteArray& b, qsizetype at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

// Names and source have to stay within Latin-1, since toLatin1 has no byte for other characters.
QByteArray codePageText(const QString& text) { return text.toLatin1(); }
QByteArray utf16(const QString& text) {
  QByteArray b;
  for (QChar c : text) put16(b, c.unicode());
  return b;
}

// ---------------------------------------------------------------------------------------
// Compression: chunks of 4096 bytes, each a run of flag bytes and up to eight tokens.

struct CopyTokenHelp {
  int bitCount;
  uint16_t lengthMask, offsetMask, maximumLength;
};
// The split of a copy token into offset and length bits depends on how many bytes of the chunk are
// already out. At 3 bytes the minimum of 4 offset bits applies and the length mask is 0x0FFF; at
// 17 bytes it is 5 bits; at 4095 it is 12, which leaves 4 length bits and a longest copy of 18.
CopyTokenHelp copyTokenHelp(qsizetype difference) {
  int bits = 0;
  while ((qsizetype(1) << bits) < difference) ++bits;
  bits = std::max(bits, 4);
  const uint16_t lengthMask = uint16_t(0xFFFF >> bits);
  return {bits, lengthMask, uint16_t(~lengthMask), uint16_t(lengthMask + 3)};
}

// Searches back through the chunk for the longest match and writes a copy token for 3 bytes or
// more, else a literal byte. For "abcabcabcabcabcabc" three literals are followed by one token
// with offset 3 and length 15, 0x200C, under flag byte 0x08.
void compressChunk(const QByteArray& in, qsizetype chunkStart, QByteArray& out) {
  const qsizetype end = std::min<qsizetype>(chunkStart + 4096, in.size());
  QByteArray chunk;
  qsizetype d = chunkStart;
  const qsizetype room = 4096;  // bytes of chunk data at most
  while (d < end && chunk.size() < room) {
    const qsizetype flagAt = chunk.size();
    // The flag byte precedes the tokens it describes, so its place is held here and filled in once
    // the group is done.
    chunk.append('\0');
    uint8_t flags = 0;
    for (int i = 0; i < 8 && d < end && chunk.size() < room; ++i) {
      qsizetype bestLength = 0, bestCandidate = 0;
      // Starting at the nearest byte with a strict comparison keeps the smallest offset among
      // equally long matches. The search stops at chunkStart because an offset may not reach into
      // the previous chunk.
      for (qsizetype c = d - 1; c >= chunkStart; --c) {
        qsizetype length = 0;
        while (d + length < end && in[c + length] == in[d + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestCandidate = c;
        }
      }
      if (bestLength >= 3) {
        const CopyTokenHelp help = copyTokenHelp(d - chunkStart);
        const qsizetype length = std::min<qsizetype>(bestLength, help.maximumLength);
        const qsizetype offset = d - bestCandidate;
        if (chunk.size() + 2 > room) {
          // One byte over the limit serves as a mark: the check after the token loop ends the
          // outer loop, and the raw branch sees the oversized chunk.
          chunk.resize(room + 1);  // no room: the chunk is stored raw
          break;
        }
        put16(chunk, uint16_t(((offset - 1) << (16 - help.bitCount)) | (length - 3)));
        flags |= uint8_t(1u << i);
        d += length;
      } else {
        chunk.append(in[d]);
        ++d;
      }
    }
    if (chunk.size() > room) break;
    chunk[flagAt] = char(flags);
  }
  if (d < end || chunk.size() > room) {
    // Raw chunk: 4096 bytes as they stand (a short last chunk padded).
    QByteArray raw = in.mid(chunkStart, 4096);
    raw.append(QByteArray(4096 - raw.size(), '\0'));
    // The size field holds the chunk length with its header, minus 3: 4098 - 3 is 0xFFF, so the
    // header is 0x3FFF. The top bit stays clear to mark the chunk as raw.
    put16(out, uint16_t((4096 + 2 - 3) | (0x3 << 12)));
    out += raw;
    return;
  }
  // Older readers find the next chunk's header only at a free flag bit: a full chunk whose
  // last flag byte is used up gets one more, empty flag byte, which the format allows.
  if (end - chunkStart == 4096 && chunk.size() < room) {
    // Walks the finished chunk group by group to count the tokens under the last flag byte,
    // stepping two bytes for a copy and one for a literal.
    qsizetype at = 0, lastFlagTokens = 0;
    while (at < chunk.size()) {
      const uint8_t flags = uint8_t(chunk[at++]);
      lastFlagTokens = 0;
      for (int i = 0; i < 8 && at < chunk.size(); ++i, ++lastFlagTokens) at += (flags & (1u << i)) ? 2 : 1;
    }
    if (lastFlagTokens == 8) chunk.append('\0');
  }
  // The top bit marks compressed data. The single byte "a" gives a flag byte and a literal, so the
  // header is 0xB001 and the whole container is 01 01 B0 00 61.
  put16(out, uint16_t((chunk.size() + 2 - 3) | (0x3 << 12) | 0x8000));
  out += chunk;
}
}  // namespace

QByteArray VbaCompress(const QByteArray& data) {
  QByteArray out(1, char(0x01));
  for (qsizetype start = 0; start < data.size(); start += 4096) compressChunk(data, start, out);
  return out;
}

// An empty result can mean empty data or a malformed container; ok tells them apart, as it turns
// true only after the last chunk has been read.
QByteArray VbaDecompress(const QByteArray& c, bool* ok) {
  if (ok) *ok = false;
  if (c.isEmpty() || uint8_t(c[0]) != 0x01) return {};
  QByteArray out;
  qsizetype at = 1;
  while (at < c.size()) {
    if (at + 2 > c.size()) return {};
    const uint16_t header = get16(c, at);
    const qsizetype size = (header & 0x0FFF) + 3;
    if (((header >> 12) & 0x7) != 0x3 || at + size > c.size()) return {};
    const qsizetype chunkEnd = at + size;
    const qsizetype start = out.size();
    at += 2;
    if (!(header & 0x8000)) {
      out += c.mid(at, 4096);
      at = chunkEnd;
      continue;
    }
    while (at < chunkEnd) {
      const uint8_t flags = uint8_t(c[at++]);
      for (int i = 0; i < 8 && at < chunkEnd; ++i) {
        if (!(flags & (1u << i))) {
          out.append(c[at++]);
          continue;
        }
        if (at + 2 > chunkEnd) return {};
        const uint16_t token = get16(c, at);
        at += 2;
        // The split must come from the output size before this copy, the same count the compressor
        // had when it wrote the token.
        const CopyTokenHelp help = copyTokenHelp(out.size() - start);
        const qsizetype length = (token & help.lengthMask) + 3;
        const qsizetype offset = ((token & help.offsetMask) >> (16 - help.bitCount)) + 1;
        if (offset > out.size() - start) return {};
        // Byte by byte, because a copy longer than its offset reads bytes that this same loop has
        // just appended.
        for (qsizetype k = 0; k < length; ++k) out.append(out[out.size() - offset]);
      }
    }
  }
  if (ok) *ok = true;
  return out;
}

// ---------------------------------------------------------------------------------------
// The compound file

namespace {
constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD, kNoStream = 0xFFFFFFFF;

// A directory entry and, for a stream, its bytes. Links are indexes into the entries vector and
// also positions in the written directory, so entries must not be reordered once linked.
struct Entry {
  QString name;
  int type = 1;  // 1 storage, 2 stream, 5 root
  QByteArray data;
  std::vector<int> children;
  uint32_t left = kNoStream, right = kNoStream, child = kNoStream, start = kEnd;
};

// The order the format keeps siblings in: shorter names first, then by upper-case text.
bool cfbLess(const QString& a, const QString& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a.toUpper() < b.toUpper();
}

// Siblings as a balanced tree; all nodes black, which a balanced tree allows.
uint32_t buildTree(std::vector<Entry>& entries, std::vector<int> ids) {
  std::sort(ids.begin(), ids.end(), [&](int a, int b) { return cfbLess(entries[a].name, entries[b].name); });
  std::function<uint32_t(int, int)> make = [&](int from, int to) -> uint32_t {
    if (from > to) return kNoStream;
    // The middle one becomes the parent of both halves. VBA, PROJECT and PROJECTwm sort in that
    // order by length, so PROJECT is the top node with the other two below it.
    const int mid = (from + to + 1) / 2;
    Entry& e = entries[ids[mid]];
    e.left = make(from, mid - 1);
    e.right = make(mid + 1, to);
    return uint32_t(ids[mid]);
  };
  return make(0, int(ids.size()) - 1);
}
}  // namespace

QByteArray BuildCompoundFile(const std::vector<std::pair<QString, QByteArray>>& streams) {
  std::vector<Entry> entries(1);
  entries[0].name = QStringLiteral("Root Entry");
  entries[0].type = 5;
  std::map<QString, int> storages;
  for (const auto& [path, data] : streams) {
    const QStringList parts = path.split(QLatin1Char('/'));
    int parent = 0;
    QString sofar;
    for (int k = 0; k + 1 < parts.size(); ++k) {
      // Keyed by the path so far, so that streams of one storage share its entry while equal names
      // under different parents stay apart.
      sofar += parts[k] + QLatin1Char('/');
      auto it = storages.find(sofar);
      if (it == storages.end()) {
        entries.push_back({parts[k], 1, {}, {}});
        it = storages.emplace(sofar, int(entries.size()) - 1).first;
        entries[parent].children.push_back(it->second);
      }
      parent = it->second;
    }
    entries.push_back({parts.last(), 2, data, {}});
    entries[parent].children.push_back(int(entries.size()) - 1);
  }
  for (Entry& e : entries)
    if (!e.children.empty()) e.child = buildTree(entries, e.children);

  // The mini stream: streams under the cutoff, in 64-byte mini sectors.
  QByteArray mini;
  std::vector<uint32_t> miniFat;
  std::vector<std::pair<int, uint32_t>> bigStreams;  // entry, size in sectors
  for (size_t k = 0; k < entries.size(); ++k) {
    Entry& e = entries[k];
    if (e.type != 2) continue;
    // The cutoff must equal the 0x1000 written in the header, because a reader chooses between
    // mini stream and regular sectors by a stream's size.
    if (e.data.size() >= 4096) {
      bigStreams.push_back({int(k), uint32_t((e.data.size() + 511) / 512)});
      continue;
    }
    if (e.data.isEmpty()) continue;
    const uint32_t first = uint32_t(miniFat.size());
    const uint32_t count = uint32_t((e.data.size() + 63) / 64);
    // Chains the mini sectors in a row: 130 bytes take 3, linked first to first + 1 to first + 2,
    // which holds kEnd, and 62 zero bytes pad the last.
    for (uint32_t s = 0; s < count; ++s) miniFat.push_back(s + 1 < count ? first + s + 1 : kEnd);
    e.start = first;
    mini += e.data;
    mini.append(QByteArray(int(count * 64 - e.data.size()), '\0'));
  }
  const uint32_t dirSectors = uint32_t((entries.size() * 128 + 511) / 512);
  const uint32_t miniFatSectors = uint32_t((miniFat.size() * 4 + 511) / 512);
  const uint32_t miniSectors = uint32_t((mini.size() + 511) / 512);
  uint32_t contentSectors = dirSectors + miniFatSectors + miniSectors;
  for (const auto& b : bigStreams) contentSectors += b.second;
  // The FAT has to describe its own sectors too, 128 to a sector. With 127 content sectors one is
  // enough; with 128 the total of 129 no longer fits and a second is taken.
  uint32_t fatSectors = 1;
  while (fatSectors * 128 < fatSectors + contentSectors) ++fatSectors;

  // Layout: FAT, directory, mini FAT, mini stream, large streams.
  std::vector<uint32_t> fat(fatSectors * 128, kFree);
  uint32_t next = 0;
  // Takes the next count sectors as one run. The order of these calls fixes the layout, so the
  // bytes must be appended in the same order further down. An empty area takes no sector and
  // starts at kEnd.
  auto chain = [&](uint32_t count) {
    const uint32_t first = next;
    for (uint32_t s = 0; s < count; ++s) fat[next + s] = s + 1 < count ? next + s + 1 : kEnd;
    next += count;
    return count ? first : kEnd;
  };
  for (uint32_t s = 0; s < fatSectors; ++s) fat[next++] = kFatSector;
  const uint32_t dirStart = chain(dirSectors);
  const uint32_t miniFatStart = chain(miniFatSectors);
  const uint32_t miniStart = chain(miniSectors);
  entries[0].start = miniSectors ? miniStart : kEnd;
  entries[0].data.resize(0);
  for (const auto& [k, count] : bigStreams) entries[size_t(k)].start = chain(count);

  QByteArray out;
  out += QByteArray::fromHex("D0CF11E0A1B11AE1");
  out += QByteArray(16, '\0');
  put16(out, 0x003E);
  put16(out, 0x0003);
  put16(out, 0xFFFE);
  put16(out, 0x0009);
  put16(out, 0x0006);
  out += QByteArray(6, '\0');
  put32(out, 0);  // directory sectors: not counted with 512-byte sectors
  put32(out, fatSectors);
  put32(out, dirStart);
  put32(out, 0);
  put32(out, 0x1000);
  put32(out, miniFatSectors ? miniFatStart : kEnd);
  put32(out, miniFatSectors);
  put32(out, kEnd);
  put32(out, 0);
  // The FAT lies in the first sectors of the file, so the k-th FAT sector is sector k. These 109
  // slots follow 76 bytes of fields and fill the header to exactly 512 bytes.
  for (uint32_t k = 0; k < 109; ++k) put32(out, k < fatSectors ? k : kFree);

  for (uint32_t v : fat) put32(out, v);
  QByteArray dir;
  for (const Entry& e : entries) {
    QByteArray d(128, '\0');
    const QByteArray name = utf16(e.name.left(31));
    d.replace(0, name.size(), name);
    // The length counts bytes with the closing zero character: "VBA" gives 8. Names are cut at 31
    // characters, so the largest value is 64 and the high byte stays 0.
    d[64] = char((name.size() + 2) & 0xFF);
    d[65] = 0;
    d[66] = char(e.type);
    d[67] = 1;  // black
    set32(d, 68, e.left);
    set32(d, 72, e.right);
    set32(d, 76, e.child);
    // The root entry stands for the mini stream, so its size and start describe that stream; a
    // storage has neither.
    const uint32_t size = e.type == 5 ? uint32_t(mini.size()) : uint32_t(e.data.size());
    set32(d, 116, e.type == 1 ? 0 : (e.type == 2 && e.data.isEmpty() ? kEnd : e.start));
    set32(d, 120, e.type == 1 ? 0 : size);
    dir += d;
  }
  // A directory sector holds four entries; the spare ones need their links set to "none", since 0
  // would point at the root entry.
  while (dir.size() % 512) {
    QByteArray unused(128, '\0');
    set32(unused, 68, kNoStream);
    set32(unused, 72, kNoStream);
    set32(unused, 76, kNoStream);
    dir += unused;
  }
  out += dir;
  QByteArray miniFatBytes;
  for (uint32_t v : miniFat) put32(miniFatBytes, v);
  while (miniFatBytes.size() % 512) put32(miniFatBytes, kFree);
  out += miniFatBytes;
  out += mini;
  out.append(QByteArray(int(miniSectors * 512 - mini.size()), '\0'));
  for (const auto& [k, count] : bigStreams) {
    const QByteArray& data = entries[size_t(k)].data;
    out += data;
    out.append(QByteArray(int(count * 512 - data.size()), '\0'));
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// The project

namespace {
void record(QByteArray& b, uint16_t id, const QByteArray& data) {
  put16(b, id);
  put32(b, uint32_t(data.size()));
  b += data;
}
QByteArray u32(uint32_t v) {
  QByteArray b;
  put32(b, v);
  return b;
}
QByteArray u16(uint16_t v) {
  QByteArray b;
  put16(b, v);
  return b;
}

// The project text's protection items: the format's simple byte encryption of data.
QString encryptedHex(const QByteArray& data, const QString& projectId) {
  // The key is the sum of the ID's characters modulo 256, so the values can be read only with the
  // same ID text that stands in the project's ID line. The seed is random, so the output differs
  // from call to call.
  uint8_t key = 0;
  for (char c : projectId.toLatin1()) key = uint8_t(key + uint8_t(c));
  const uint8_t seed = uint8_t(QRandomGenerator::global()->bounded(256));
  const uint8_t version = 2;
  QByteArray out;
  out.append(char(seed));
  out.append(char(seed ^ version));
  out.append(char(seed ^ key));
  uint8_t unencrypted1 = key, encrypted1 = uint8_t(seed ^ key), encrypted2 = uint8_t(seed ^ version);
  // Mixes the byte with the encrypted byte before the previous one and the previous plain byte,
  // then shifts that state along. The order of the add calls is therefore part of the result.
  auto add = [&](uint8_t byte) {
    const uint8_t enc = uint8_t(uint8_t(encrypted2 + unencrypted1) ^ byte);
    out.append(char(enc));
    encrypted2 = encrypted1;
    encrypted1 = enc;
    unencrypted1 = byte;
  };
  // Between 0 and 3 filler bytes, a count the reader derives from the seed. With seed 2 there is
  // one, so 4 bytes of data become 3 + 1 + 4 + 4 = 12 bytes, or 24 hex digits.
  const int ignored = (seed & 6) / 2;
  for (int k = 0; k < ignored; ++k) add(0);
  const uint32_t length = uint32_t(data.size());
  for (int k = 0; k < 4; ++k) add(uint8_t((length >> (8 * k)) & 0xFF));
  for (char c : data) add(uint8_t(c));
  return QString::fromLatin1(out.toHex().toUpper());
}

QString attributeLines(const VbaModule& m, bool workbook) {
  QString t = QStringLiteral("Attribute VB_Name = \"%1\"\r\n").arg(m.name);
  if (m.kind == VbaModule::Document) {
    t += workbook ? QStringLiteral("Attribute VB_Base = \"0{00020819-0000-0000-C000-000000000046}\"\r\n")
                  : QStringLiteral("Attribute VB_Base = \"0{00020820-0000-0000-C000-000000000046}\"\r\n");
    t += QStringLiteral(
        "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\nAttribute VB_PredeclaredId = True\r\n"
        "Attribute VB_Exposed = True\r\nAttribute VB_TemplateDerived = False\r\nAttribute VB_Customizable = True\r\n");
  }
  return t;
}
}  // namespace

QByteArray BuildVbaProject(const std::vector<VbaModule>& modules, const QString& projectName) {
  const QString projectId = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  // PROJECT: the project's text description.
  QString project = QStringLiteral("ID=\"%1\"\r\n").arg(projectId);
  for (const VbaModule& m : modules)
    project += m.kind == VbaModule::Document ? QStringLiteral("Document=%1/&H00000000\r\n").arg(m.name)
                                             : QStringLiteral("Module=%1\r\n").arg(m.name);
  project += QStringLiteral("Name=\"%1\"\r\nHelpContextID=\"0\"\r\nVersionCompatible32=\"393222000\"\r\n").arg(projectName);
  project += QStringLiteral("CMG=\"%1\"\r\nDPB=\"%2\"\r\nGC=\"%3\"\r\n\r\n")
                 .arg(encryptedHex(QByteArray(4, '\0'), projectId), encryptedHex(QByteArray(1, '\0'), projectId),
                      encryptedHex(QByteArray(1, char(0xFF)), projectId));
  project += QStringLiteral("[Host Extender Info]\r\n&H00000001={3832D640-CF90-11CF-8E43-00A0C911005A};VBE;&H00000000\r\n\r\n");
  project += QStringLiteral("[Workspace]\r\n");
  for (const VbaModule& m : modules) project += QStringLiteral("%1=0, 0, 0, 0, C\r\n").arg(m.name);

  // PROJECTwm: each module name in the code page and in UTF-16.
  QByteArray nameMap;
  // Pairs of zero-terminated names, one byte per character and then two, with an empty two-byte
  // name closing the list.
  for (const VbaModule& m : modules) {
    nameMap += codePageText(m.name) + QByteArray(1, '\0');
    nameMap += utf16(m.name) + QByteArray(2, '\0');
  }
  nameMap += QByteArray(2, '\0');

  // dir: project information, no references, the modules.
  QByteArray dir;
  record(dir, 0x0001, u32(1));  // 32-bit Windows
  record(dir, 0x0002, u32(0x0409));
  record(dir, 0x0014, u32(0x0409));
  record(dir, 0x0003, u16(1252));
  record(dir, 0x0004, codePageText(projectName));
  record(dir, 0x0005, {});
  record(dir, 0x0040, {});
  record(dir, 0x0006, {});
  record(dir, 0x003D, {});
  record(dir, 0x0007, u32(0));
  record(dir, 0x0008, u32(0));
  // Written by hand because the size field says 4 while 6 bytes follow, which record() cannot
  // produce.
  put16(dir, 0x0009);
  put32(dir, 4);
  put32(dir, 1);  // major version
  put16(dir, 0);  // minor version
  record(dir, 0x000C, {});
  record(dir, 0x003C, {});
  put16(dir, 0x000F);
  put32(dir, 2);
  put16(dir, uint16_t(modules.size()));
  record(dir, 0x0013, u16(0xFFFF));
  std::vector<std::pair<QString, QByteArray>> streams;
  bool workbookSeen = false;
  for (const VbaModule& m : modules) {
    // The name is stored as module name and as stream name. The stream pushed below must carry the
    // same name, or a reader cannot find the source.
    record(dir, 0x0019, codePageText(m.name));
    record(dir, 0x0047, utf16(m.name));
    record(dir, 0x001A, codePageText(m.name));
    record(dir, 0x0032, utf16(m.name));
    record(dir, 0x001C, {});
    record(dir, 0x0048, {});
    record(dir, 0x0031, u32(0));  // the source starts the stream: no compiled code before it
    record(dir, 0x001E, u32(0));
    record(dir, 0x002C, u16(0xFFFF));
    record(dir, m.kind == VbaModule::Document ? 0x0022 : 0x0021, {});
    record(dir, 0x002B, {});
    // The first document module counts as the workbook and later ones as sheets, so the caller's
    // order decides which base each one gets.
    const bool workbook = m.kind == VbaModule::Document && !workbookSeen;
    if (m.kind == VbaModule::Document) workbookSeen = true;
    QString source = attributeLines(m, workbook) + m.source;
    if (!source.endsWith(QStringLiteral("\r\n"))) source += QStringLiteral("\r\n");
    streams.push_back({QStringLiteral("VBA/") + m.name, VbaCompress(codePageText(source))});
  }
  record(dir, 0x0010, {});

  QByteArray vbaProject;
  put16(vbaProject, 0x61CC);
  put16(vbaProject, 0xFFFF);  // no compiled code for any version: the program compiles the source
  vbaProject.append('\0');
  put16(vbaProject, 0);

  // Inserting at the front gives the order PROJECT, PROJECTwm, VBA/_VBA_PROJECT, VBA/dir and then
  // the modules. Of these first four, dir alone is compressed.
  streams.insert(streams.begin(), {QStringLiteral("VBA/dir"), VbaCompress(dir)});
  streams.insert(streams.begin(), {QStringLiteral("VBA/_VBA_PROJECT"), vbaProject});
  streams.insert(streams.begin(), {QStringLiteral("PROJECTwm"), nameMap});
  streams.insert(streams.begin(), {QStringLiteral("PROJECT"), codePageText(project)});
  return BuildCompoundFile(streams);
}
