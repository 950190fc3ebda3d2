/*
 * Turns one sheet of an .xlsx zip into records, a row at a time, without holding the whole sheet.
 * The constructor runs Impl::Open, which checks the zip, finds the sheet and loads styles and
 * shared strings. ReadRecord then feeds inflated chunks to expat until EndRow suspends it, and
 * Fill makes a record of the row collected in Impl. A minizip handle has one current part, so the
 * small parts are parsed and closed before the sheet's part is opened. A failure leaves a sentence
 * in Impl::error, after which no record is given.
 */
#include "batch/xlsx_reader.h"

#include <expat.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "batch/double_text.h"

namespace palvenor::batch {
namespace {

constexpr std::size_t CHUNK_SIZE = std::size_t{1} << 16;
constexpr std::size_t MAX_NAME_BYTES = 4096;
constexpr std::size_t MAX_SHEETS_NAMED = 8;  // in the message for a sheet not found
constexpr std::string_view ZIP_MAGIC = "PK\x03\x04";
// A zip without entries starts directly with its end record, so it has a mark of its own.
constexpr std::string_view EMPTY_ZIP_MAGIC = "PK\x05\x06";
constexpr std::string_view COMPOUND_MAGIC = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// Only the type's end is compared, as with OfType. A chart sheet's type ends in /chartsheet and so
// does not match.
constexpr std::string_view WORKSHEET_TYPE_END = "/worksheet";

// ---- The zip's bytes through minizip's callbacks --------------------------------------------

struct ZipStream {
  // Borrowed, not owned: CloseStream deletes the ZipStream but leaves the bytes to the caller, who
  // must keep them alive as long as the reader.
  CRandomAccess* bytes;
  std::uint64_t position;
};

// The argument minizip treats as a file name is the pointer Open gives to unzOpen2_64. It comes
// back through void*, so what is passed there must be exactly a CRandomAccess*.
voidpf ZCALLBACK OpenStream(voidpf /*opaque*/, const void* source, int /*mode*/) {
  return new ZipStream{static_cast<CRandomAccess*>(const_cast<void*>(source)), 0};
}

uLong ZCALLBACK ReadStream(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
  auto* zip = static_cast<ZipStream*>(stream);
  // The position moves by the bytes really read, so a short read leaves the stream at the right
  // place. A short count is also how a failed read shows, as TestStreamError reports nothing.
  const std::size_t read = zip->bytes->ReadAt(zip->position, static_cast<char*>(buffer), size);
  zip->position += read;
  return static_cast<uLong>(read);
}

// The zip is only read; a result of 0 bytes tells minizip that nothing was written.
uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf /*opaque*/, voidpf stream) {
  return static_cast<ZipStream*>(stream)->position;
}

long ZCALLBACK SeekStream(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
  auto* zip = static_cast<ZipStream*>(stream);
  const std::uint64_t size = zip->bytes->Size();
  std::uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = zip->position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = size;
  // Written without adding first, as base + offset could wrap. Once offset is known to be at most
  // size, size - offset is valid: with 100 bytes, a base of 60 and an offset of 50 fail because 60
  // > 50. Landing exactly at the end is allowed.
  if (offset > size || base > size - offset) return -1;
  zip->position = base + offset;
  return 0;
}

int ZCALLBACK CloseStream(voidpf /*opaque*/, voidpf stream) {
  delete static_cast<ZipStream*>(stream);
  return 0;
}

int ZCALLBACK TestStreamError(voidpf, voidpf) { return 0; }

// ---- Part names ------------------------------------------------------------------------------

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A name that would reach outside the folder a careless unpacker writes it to.
bool EscapingName(std::string_view name) {
  if (name.starts_with('/') || name.starts_with('\\') || name == "..") return true;
  for (std::string_view sep : {"../", "..\\"}) {
    for (std::size_t at = name.find(sep); at != std::string_view::npos;
         at = name.find(sep, at + 1)) {
      // The two dots count only as a whole segment: a/../b is refused, while a../b is an ordinary
      // name.
      if (at == 0 || name[at - 1] == '/' || name[at - 1] == '\\') return true;
    }
  }
  return EndsWith(name, "/..") || EndsWith(name, "\\..");
}

// The part a relationship's target names, from the folder of the part that holds it; nothing
// when it leaves the package.
std::optional<std::string> ResolveTarget(std::string_view folder, std::string_view target) {
  // Works on a stack of segments. The folder "xl/" with "worksheets/sheet1.xml" gives
  // "xl/worksheets/sheet1.xml", and with "../a.xml" gives "a.xml". A leading slash starts from the
  // package's root and ignores the folder.
  std::vector<std::string> segments;
  std::string path = target.starts_with('/') ? std::string(target.substr(1))
                                             : std::string(folder) + std::string(target);
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(begin, end - begin);
    if (segment == "..") {
      // Nothing is left to step out of, so the target lies above the package's root.
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    begin = end + 1;
  }
  std::string resolved;
  for (const std::string& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
  return resolved;
}

// Keeps the slash at the end, so that a name can be appended directly: "xl/workbook.xml" gives
// "xl/", and a name without a slash gives an empty text.
std::string FolderOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels".
std::string RelsOf(std::string_view part) {
  return FolderOf(part) + "_rels/" + std::string(part.substr(FolderOf(part).size())) + ".rels";
}

// ---- One part, inflated with the bomb's limits -------------------------------------------------

class CPart {
 public:
  // Reads the handle's current file, so two open CPart objects on one handle would disturb each
  // other: one must be closed before the next is opened.
  CPart(unzFile zip, std::string name) : m_zip(zip), m_name(std::move(name)) {}
  ~CPart() {
    if (m_open) unzCloseCurrentFile(m_zip);
  }
  CPart(const CPart&) = delete;
  CPart& operator=(const CPart&) = delete;

  // False, with `error` set, when the part is not there or cannot be read.
  bool Open(std::string& error) {
    unz_file_info64 info{};
    // The 2 makes minizip compare names without regard to case, so a part is found even if the zip
    // spells it differently from the relationship.
    if (unzLocateFile(m_zip, m_name.c_str(), 2) != UNZ_OK) {
      error = "the workbook lacks its part " + m_name;
      return false;
    }
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(m_zip) != UNZ_OK) {
      error = "the workbook's part " + m_name + " cannot be read (damaged or encrypted zip)";
      return false;
    }
    m_open = true;
    // The size from the zip's directory, against which Read measures how far the part inflates.
    m_compressed = info.compressed_size;
    return true;
  }

  // Bytes read into `buffer`; 0 at the part's end or on an error (`error` set).
  std::size_t Read(char* buffer, std::size_t size, std::string& error) {
    const int read = unzReadCurrentFile(m_zip, buffer, static_cast<unsigned>(size));
    if (read < 0) {
      error = "the workbook's part " + m_name + " is damaged (its compressed data is broken)";
      return 0;
    }
    if (read == 0) {
      // minizip checks the CRC when a fully read file is closed, so the part is closed here, where
      // the result can still be reported, and not left to the destructor. Clearing m_open prevents
      // a second close.
      const int closed = unzCloseCurrentFile(m_zip);
      m_open = false;
      if (closed != UNZ_OK) {
        error = "the workbook's part " + m_name + " is damaged (its checksum does not match)";
      }
      return 0;
    }
    m_inflated += static_cast<std::uint64_t>(read);
    // Counted on the bytes that really come out, after each chunk, so the overshoot is at most one
    // buffer.
    if (m_inflated > MAX_PART_BYTES) {
      error = "the workbook's part " + m_name + " inflates past " +
              std::to_string(MAX_PART_BYTES >> 30) + " GiB: refused as a zip bomb";
      return 0;
    }
    // Divides instead of multiplying the compressed size, which could overflow. The quotient is
    // rounded down: were the ratio 100, a part of 10 compressed bytes would pass at 1099 bytes and
    // be refused at 1100. Below RATIO_FREE_BYTES the ratio is not looked at.
    if (m_inflated > RATIO_FREE_BYTES && m_inflated / MAX_INFLATE_RATIO > m_compressed) {
      error = "the workbook's part " + m_name + " inflates more than " +
              std::to_string(MAX_INFLATE_RATIO) + " times its compressed size (" +
              std::to_string(m_compressed) + " bytes): refused as a zip bomb";
      return 0;
    }
    return static_cast<std::size_t>(read);
  }

 private:
  unzFile m_zip;
  std::string m_name;
  bool m_open = false;
  std::uint64_t m_compressed = 0;
  std::uint64_t m_inflated = 0;
};

// ---- XML through expat -----------------------------------------------------------------------

using Attributes = const XML_Char**;

// Names are taken without their prefix (x:c is c), as workbooks use prefixes freely; parsing
// without namespaces keeps a sheet's millions of names short to look at.
std::string_view LocalName(const XML_Char* name) {
  std::string_view text(name);
  const std::size_t colon = text.rfind(':');
  return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// The attribute of that local name; `qualified`: only one with a prefix (r:id), otherwise
// only one without.
std::optional<std::string_view> Attribute(Attributes attributes, std::string_view local,
                                          bool qualified = false) {
  // expat gives names and values in turn, ended by a null pointer. The view returned points into
  // expat's memory and holds only during the Start call, so a caller that keeps the value must
  // copy it.
  for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
    const std::string_view name(attributes[i]);
    const bool prefixed = name.find(':') != std::string_view::npos;
    if (prefixed == qualified && LocalName(attributes[i]) == local) {
      return std::string_view(attributes[i + 1]);
    }
  }
  return std::nullopt;
}

class CXmlHandler {
 public:
  virtual ~CXmlHandler() = default;
  // The name comes without its prefix, but the attributes are as expat gives them, prefixes
  // included.
  virtual void Start(std::string_view /*name*/, Attributes /*attributes*/) {}
  virtual void End(std::string_view /*name*/) {}
  // expat may deliver the text of one element in several pieces, so a handler must append and not
  // assign.
  virtual void Text(std::string_view /*text*/) {}
};

// An expat parser feeding a handler. A handler's refusal (Abort) stops it with that message.
class CXmlParser {
 public:
  CXmlParser(CXmlHandler& handler, std::string part)
      : m_parser(XML_ParserCreate(nullptr)), m_handler(handler), m_part(std::move(part)) {
    // The callbacks get this object's address, so it must stay where it is; that is why it cannot
    // be copied and why Impl builds it in place.
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &CXmlParser::OnStart, &CXmlParser::OnEnd);
    XML_SetCharacterDataHandler(m_parser, &CXmlParser::OnText);
    XML_SetStartDoctypeDeclHandler(m_parser, &CXmlParser::OnDoctype);
  }
  ~CXmlParser() { XML_ParserFree(m_parser); }
  CXmlParser(const CXmlParser&) = delete;
  CXmlParser& operator=(const CXmlParser&) = delete;

  XML_Parser Get() const { return m_parser; }
  void Abort(std::string message) {
    // The first message is kept, because expat may still make a few callbacks after being stopped
    // and one of them could call Abort again.
    if (m_abort.empty()) m_abort = std::move(message);
    // With XML_FALSE the stop is final: the running XML_Parse returns XML_STATUS_ERROR, and
    // Failure then gives the message. EndRow uses XML_TRUE instead, which can be resumed.
    XML_StopParser(m_parser, XML_FALSE);
  }
  // After XML_STATUS_ERROR: the handler's refusal, or expat's.
  std::string Failure() const {
    // Asked first, since expat itself would only say that parsing was aborted.
    if (!m_abort.empty()) return m_abort;
    return "the workbook's part " + m_part + " is not well-formed XML (" +
           XML_ErrorString(XML_GetErrorCode(m_parser)) + " at line " +
           std::to_string(XML_GetCurrentLineNumber(m_parser)) + ")";
  }

 private:
  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<CXmlParser*>(self)->m_handler.Start(LocalName(name), attributes);
  }
  static void XMLCALL OnEnd(void* self, const XML_Char* name) {
    static_cast<CXmlParser*>(self)->m_handler.End(LocalName(name));
  }
  // expat's text has no terminating zero, so the length has to travel with it.
  static void XMLCALL OnText(void* self, const XML_Char* text, int length) {
    static_cast<CXmlParser*>(self)->m_handler.Text(
        std::string_view(text, static_cast<std::size_t>(length)));
  }
  // A workbook's parts have no DTD; one can only serve entity tricks.
  static void XMLCALL OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*,
                                int) {
    auto* parser = static_cast<CXmlParser*>(self);
    parser->Abort("the workbook's part " + parser->m_part +
                  " has a DTD, which workbooks never have");
  }

  XML_Parser m_parser;
  CXmlHandler& m_handler;
  std::string m_part;
  std::string m_abort;
};

// Parses a whole part; false with `error` set when it is missing or bad. `parserSeen`, when
// given, is pointed at the parser for the parse's length: a handler that aborts needs it.
bool ParsePart(unzFile zip, const std::string& name, CXmlHandler& handler, std::string& error,
               CXmlParser** parserSeen = nullptr) {
  CPart part(zip, name);
  if (!part.Open(error)) return false;
  CXmlParser parser(handler, name);
  // The parser ends with this function, so the pointer may be used only from the handler's
  // callbacks during the parse.
  if (parserSeen != nullptr) *parserSeen = &parser;
  std::vector<char> buffer(CHUNK_SIZE);
  for (;;) {
    const std::size_t read = part.Read(buffer.data(), buffer.size(), error);
    // A count of 0 can mean the end or a failure, and only `error` tells them apart. It must
    // therefore be empty when ParsePart is called, or the part fails at its first read.
    if (!error.empty()) return false;
    // At the end expat is called once more with 0 bytes and the final flag, which is what makes it
    // report a document that stops in the middle.
    if (XML_Parse(parser.Get(), buffer.data(), static_cast<int>(read), read == 0) ==
        XML_STATUS_ERROR) {
      error = parser.Failure();
      return false;
    }
    if (read == 0) return true;
  }
}

// ---- The small parts: relationships, the workbook, the styles, the shared strings --------------

struct Relationship {
  std::string type;
  std::string target;
  bool external = false;
};

class CRelsHandler : public CXmlHandler {
 public:
  std::map<std::string, Relationship> byId;

  void Start(std::string_view name, Attributes attributes) override {
    // Relationships past MAX_PARTS are ignored without an error, which bounds the memory a long
    // list can take.
    if (name != "Relationship" || byId.size() >= MAX_PARTS) return;
    const auto id = Attribute(attributes, "Id");
    if (!id) return;
    Relationship& relationship = byId[std::string(*id)];
    relationship.type = std::string(Attribute(attributes, "Type").value_or(""));
    relationship.target = std::string(Attribute(attributes, "Target").value_or(""));
    relationship.external = Attribute(attributes, "TargetMode").value_or("") == "External";
  }

  // The first relationship whose type ends so (the types' namespaces differ between the
  // transitional and the strict forms).
  const Relationship* OfType(std::string_view end) const {
    // The map is sorted by id as text, so the first match is the first in that order (rId10 before
    // rId2), not in the file's.
    for (const auto& [id, relationship] : byId) {
      if (EndsWith(relationship.type, end) && !relationship.external) return &relationship;
    }
    return nullptr;
  }
};

struct SheetEntry {
  std::string name;
  std::string relationshipId;
};

class CWorkbookHandler : public CXmlHandler {
 public:
  std::vector<SheetEntry> sheets;

  void Start(std::string_view name, Attributes attributes) override {
    if (name != "sheet" || sheets.size() >= MAX_PARTS) return;
    // The sheet's relationship is in the prefixed id (r:id), hence the `true`. Entries stay in the
    // workbook's order, which makes the first one the default in FindSheet.
    sheets.push_back({std::string(Attribute(attributes, "name").value_or("")),
                      std::string(Attribute(attributes, "id", true).value_or(""))});
  }
};

// Built-in number formats that show a date or a time.
bool IsBuiltInDateFormat(unsigned id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58) || (id >= 71 && id <= 81);
}

// A format code shows a date or time when, outside quoted text, escaped characters and
// brackets other than elapsed time ([h], [mm], [ss]), it has a date or time letter.
bool IsDateFormatCode(std::string_view code) {
  // Collects the characters that count in lower case, then looks for a date letter. yyyy-mm-dd is
  // a date; "day" 0 with its quotes, 0\d and [Red]0.00 are not, as their letters are skipped;
  // [h]:mm is one as soon as its bracket is read.
  std::string bare;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const std::size_t close = code.find('"', i + 1);
      // A quote that is never closed hides the rest of the code.
      i = close == std::string_view::npos ? code.size() : close;
    } else if (c == '\\' || c == '_' || c == '*') {
      // The character after these is shown, used as a width or repeated, so it is no date letter.
      ++i;
    } else if (c == '[') {
      const std::size_t close = code.find(']', i + 1);
      const std::string_view inside =
          code.substr(i + 1, (close == std::string_view::npos ? code.size() : close) - i - 1);
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) {
        return true;
      }
      i = close == std::string_view::npos ? code.size() : close;
    } else {
      bare += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  for (std::size_t at = bare.find("general"); at != std::string::npos; at = bare.find("general")) {
    bare.erase(at, 7);
  }
  return bare.find_first_of("ymdhs") != std::string::npos;
}

class CStylesHandler : public CXmlHandler {
 public:
  std::vector<bool> dateStyle;  // by cell style index

  void Start(std::string_view name, Attributes attributes) override {
    // The custom formats have to come before the cell formats in the part, as they do in a
    // stylesheet, because each xf is judged as soon as it is read.
    if (name == "numFmt") {
      const auto id = Attribute(attributes, "numFmtId");
      const auto code = Attribute(attributes, "formatCode");
      if (id && code && m_customDates.size() < MAX_PARTS) {
        m_customDates[std::string(*id)] = IsDateFormatCode(*code);
      }
    } else if (name == "cellXfs") {
      // xf elements also occur in other lists, such as cellStyleXfs. A cell's style is an index
      // into cellXfs alone, so counting the others would shift the indexes.
      m_inCellFormats = true;
    } else if (name == "xf" && m_inCellFormats && dateStyle.size() < MAX_COLUMNS * 4) {
      const std::string id(Attribute(attributes, "numFmtId").value_or("0"));
      const auto custom = m_customDates.find(id);
      // A format the workbook defines itself takes precedence over the built-in meaning of the
      // same id.
      const bool date = custom != m_customDates.end()
                            ? custom->second
                            : IsBuiltInDateFormat(static_cast<unsigned>(std::atoi(id.c_str())));
      dateStyle.push_back(date);
    }
  }
  void End(std::string_view name) override {
    if (name == "cellXfs") m_inCellFormats = false;
  }

 private:
  std::map<std::string, bool> m_customDates;
  bool m_inCellFormats = false;
};

// Strings held one after another in one text, as a million small strings would cost many times
// their bytes.
class CSharedStrings {
 public:
  std::size_t Size() const { return m_ends.size(); }
  // String i runs from the end of the one before to its own end: "ab", "" and "cde" give the ends
  // 2, 2 and 5, so string 1 is empty and string 2 starts at 2. i must be below Size(), and the
  // view holds only until the next Add.
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
    return std::string_view(m_text).substr(begin, m_ends[i] - begin);
  }
  // False when past MAX_SHARED_STRINGS_BYTES.
  bool Add(std::string_view text) {
    // The end offset of each string is counted too, so a huge number of empty strings also reaches
    // the limit.
    if (m_text.size() + text.size() + (m_ends.size() + 1) * sizeof(std::uint64_t) >
        MAX_SHARED_STRINGS_BYTES) {
      return false;
    }
    m_text += text;
    m_ends.push_back(m_text.size());
    return true;
  }

 private:
  std::string m_text;
  std::vector<std::uint64_t> m_ends;
};

// A rich text's runs (<r><t>) and plain text (<t>) joined; phonetic guides (<rPh>) left out.
class CRichTextCollector {
 public:
  void Start(std::string_view name) {
    // Counted and not just flagged, so that text is taken up again only when the outermost guide
    // has closed.
    if (name == "rPh") ++m_phonetic;
    if (name == "t" && m_phonetic == 0) m_inText = true;
  }
  void End(std::string_view name) {
    if (name == "rPh" && m_phonetic > 0) --m_phonetic;
    if (name == "t") m_inText = false;
  }
  // Text past `limit` bytes is dropped and marked.
  void Text(std::string_view text, std::string& into, std::size_t limit, bool& overflow) const {
    if (!m_inText) return;
    // The piece is dropped whole. `overflow` is set here but never cleared, so the caller resets
    // it for each new text.
    if (into.size() + text.size() > limit) {
      overflow = true;
      return;
    }
    into += text;
  }

 private:
  int m_phonetic = 0;
  bool m_inText = false;
};

class CSharedStringsHandler : public CXmlHandler {
 public:
  // Takes a reference to the pointer, as the handler has to exist before its parser does;
  // ParsePart fills the pointer in before the first callback.
  CSharedStringsHandler(CSharedStrings& strings, CXmlParser*& parser)
      : m_strings(strings), m_parser(parser) {}

  void Start(std::string_view name, Attributes) override {
    if (name == "si") {
      m_current.clear();
      m_inItem = true;
    }
    if (m_inItem) m_rich.Start(name);
  }
  void End(std::string_view name) override {
    if (m_inItem) m_rich.End(name);
    if (name != "si") return;
    m_inItem = false;
    // Added at the end of each item, even an empty one, because cells refer to strings by their
    // position.
    if (!m_strings.Add(m_current)) {
      m_parser->Abort("the workbook's shared strings exceed " +
                      std::to_string(MAX_SHARED_STRINGS_BYTES >> 20) + " MiB");
    }
  }
  void Text(std::string_view text) override {
    bool overflow = false;
    // Applies the limit while a single string is still growing; Add would see it only once it is
    // complete.
    if (m_inItem) m_rich.Text(text, m_current, MAX_SHARED_STRINGS_BYTES, overflow);
    if (overflow) {
      m_parser->Abort("the workbook's shared strings exceed " +
                      std::to_string(MAX_SHARED_STRINGS_BYTES >> 20) + " MiB");
    }
  }

 private:
  CSharedStrings& m_strings;
  CXmlParser*& m_parser;
  CRichTextCollector m_rich;
  std::string m_current;
  bool m_inItem = false;
};

bool ParseSharedStrings(unzFile zip, const std::string& name, CSharedStrings& strings,
                        std::string& error) {
  CXmlParser* parser = nullptr;
  CSharedStringsHandler handler(strings, parser);
  return ParsePart(zip, name, handler, error, &parser);
}

// The column of a cell reference (B7: 1), or nothing past XFD or without letters.
std::optional<std::size_t> ColumnOfReference(std::string_view reference) {
  // Reads the letters as a number in base 26 with digits from 1 to 26, and stops at the row
  // number: AB12 gives 1 * 26 + 2 = 28, so column 27 counted from 0.
  std::size_t column = 0, letters = 0;
  for (char c : reference) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
    // Stopping at the fourth letter keeps a long run of letters from overflowing the column.
    if (++letters > 3) return std::nullopt;
  }
  if (letters == 0 || column > MAX_COLUMNS) return std::nullopt;
  return column - 1;
}

std::string ColumnLetters(std::size_t column) {
  std::string letters;
  // The reverse of ColumnOfReference. Column 27 becomes 28, which gives B (27 % 26 = 1), then 27 /
  // 26 = 1, which gives A: AB. The 1 is subtracted because there is no letter for zero.
  for (++column; column > 0; column = (column - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  }
  return letters;
}

// A number cell's value as the shortest text that reads back as it: writers print doubles with
// 15 to 17 digits (8479.471874999999 for the double nearest 8479.471875). Nothing for a value
// that is no finite number, which is then kept as text for the row to refuse.
std::optional<std::string> ShortestNumberText(std::string_view value) {
  const std::optional<double> number = ReadDoubleText(value);
  // ReadDoubleText also accepts inf and nan, so the finite test is needed besides it.
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return ShortestDoubleText(*number);
}

}  // namespace

// ---- The sheet, a row at a time --------------------------------------------------------------

FileKind SniffFileKind(std::string_view firstBytes) {
  // Fewer bytes than a mark has cannot match it, so an empty or very short input is OTHER.
  if (firstBytes.starts_with(ZIP_MAGIC) || firstBytes.starts_with(EMPTY_ZIP_MAGIC)) {
    return FileKind::ZIP;
  }
  if (firstBytes.starts_with(COMPOUND_MAGIC)) return FileKind::COMPOUND;
  return FileKind::OTHER;
}

std::size_t CMemoryBytes::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  // Tested first, as the subtraction in the next step would wrap for an offset past the end.
  if (offset >= m_bytes.size()) return 0;
  const std::size_t count = std::min<std::uint64_t>(size, m_bytes.size() - offset);
  std::memcpy(buffer, m_bytes.data() + offset, count);
  return count;
}

namespace {

// Seeks with 64-bit offsets on every platform (Windows' long is 32 bits).
bool SeekFile(std::FILE* file, std::uint64_t offset, int origin) {
#if defined(_WIN32)
  return _fseeki64(file, static_cast<__int64>(offset), origin) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), origin) == 0;
#endif
}

std::uint64_t FilePosition(std::FILE* file) {
#if defined(_WIN32)
  const __int64 position = _ftelli64(file);
#else
  const off_t position = ftello(file);
#endif
  // A failed call gives -1, which becomes 0 here and not a huge unsigned size.
  return position > 0 ? static_cast<std::uint64_t>(position) : 0;
}

}  // namespace

CFileBytes::CFileBytes(std::FILE* file) : m_file(file) {
  // The size is measured once, here, by going to the file's end.
  if (SeekFile(m_file, 0, SEEK_END)) m_size = FilePosition(m_file);
}

std::size_t CFileBytes::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  // Each read seeks for itself, so nothing depends on where the file was left. A failed seek gives
  // 0 bytes, like a read past the end.
  if (!SeekFile(m_file, offset, SEEK_SET)) return 0;
  return std::fread(buffer, 1, size, m_file);
}

// What a cell gives: its field's text, whether it was a number cell, and why it is refused.
struct CellField {
  std::string text;
  bool number = false;
  // May be set together with the text: a date cell keeps its value as text and is refused as a
  // number.
  std::optional<std::string> refusal;
};

// A cell of the row being read: its column and its field's text in the row's text.
struct CellSpan {
  std::size_t column;
  // Offsets and not views, as rowText may move in memory while later cells are added to it.
  std::size_t begin, end;
  bool number;
};

// Holds the reader's state between calls. Open runs once; after it Start, Text and End collect one
// cell and then one row, EndCell adds to the row, and EndRow suspends the parser. The row's fields
// stay untouched until Fill has read them, because the next row's Start clears them.
struct CXlsxReader::Impl : CXmlHandler {
  // Set by Open; the sheet's parser lives as long as the reader.
  unzFile zip = nullptr;
  // Once set it is final: ReadRecord gives no more records.
  std::string error;
  std::string sheetPart;
  std::vector<bool> dateStyle;
  CSharedStrings strings;
  bool haveStrings = false;
  // Both are optional because they are built late and in place: neither can be copied or moved,
  // and an empty parser tells ReadRecord that Open did not succeed.
  std::optional<CPart> part;
  std::optional<CXmlParser> parser;
  std::vector<char> buffer = std::vector<char>(CHUNK_SIZE);
  // `suspended` means that expat still holds an unread rest of `buffer`, which must be worked
  // through before the buffer is filled again.
  bool suspended = false, finished = false;

  // The row being read.
  std::string rowText;
  std::vector<CellSpan> cells;
  std::vector<std::pair<std::size_t, std::string>> refusals;
  bool rowTooLong = false, inRow = false;
  std::optional<std::size_t> width;  // the first row's
  CCsvRecord* target = nullptr;
  bool rowReady = false;
  // The cell being read.
  bool inCell = false, inValue = false, inInline = false, hasFormula = false;
  // nextColumn is where a cell without a reference goes: just right of the one before it, or in
  // the first column.
  std::size_t cellColumn = 0, nextColumn = 0, style = 0;
  unsigned long long rowNumber = 0;  // as the row's reference gives it, for messages
  std::string cellType, value;
  bool valueTooLong = false;
  CRichTextCollector rich;

  void Open(CRandomAccess& bytes, std::string_view sheet);
  bool CheckEntries();
  bool FindSheet(std::string_view sheet, std::string& stringsPart, std::string& stylesPart);

  void Start(std::string_view name, Attributes attributes) override;
  void End(std::string_view name) override;
  void Text(std::string_view text) override;
  bool ReadCell(CellField& field);
  void EndCell();
  void EndRow();
  void Fail(std::string message) { parser->Abort(std::move(message)); }
  bool Fill(CCsvRecord& record);
};

namespace {

std::string CompoundFileMessage(CRandomAccess& bytes) {
  // The stream names are in the directory, UTF-16: enough to tell the two apart.
  constexpr std::size_t LOOK = std::size_t{8} << 20;
  // Reads at most the first 8 MiB and then cuts the text to what was really read, so a short read
  // leaves no zeros at its end.
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.Size(), LOOK)), '\0');
  head.resize(bytes.ReadAt(0, head.data(), head.size()));
  const auto has = [&](std::string_view ascii) {
    std::string wide;
    // A zero byte after each letter turns the ASCII name into UTF-16 with the low byte first, as
    // the directory stores it.
    for (char c : ascii) wide += std::string{c, '\0'};
    return head.find(wide) != std::string::npos;
  };
  // Asked before the .xls names, so a file that shows both is reported as encrypted.
  if (has("EncryptionInfo") || has("EncryptedPackage")) {
    return "the workbook is encrypted (password-protected): save it without a password";
  }
  if (has("Workbook") || has("Book")) {
    return "the file is an Excel 97-2003 workbook (.xls), which is not read: save it as .xlsx";
  }
  return "the file is a Compound File (OLE) document, not an .xlsx workbook";
}

}  // namespace

bool CXlsxReader::Impl::CheckEntries() {
  std::uint64_t count = 0;
  // Goes through the whole directory before any part is inflated, so a bad name is refused even if
  // that part would never be read.
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    if (++count > MAX_PARTS) {
      error = "the workbook holds more than " + std::to_string(MAX_PARTS) + " parts";
      return false;
    }
    std::array<char, MAX_NAME_BYTES> name{};
    unz_file_info64 info{};
    // One byte less than the array is offered, so a zero always remains to end the name.
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size() - 1, nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
      error = "the workbook's zip directory is damaged";
      return false;
    }
    if (EscapingName(name.data())) {
      error = std::string("the workbook holds a part named '") + name.data() +
              "', which points outside it: refused";
      return false;
    }
  }
  std::string mimetype;
  // An OpenDocument file names its type in a part called mimetype. An .xlsx normally has none, so
  // its absence is no error.
  if (unzLocateFile(zip, "mimetype", 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    std::array<char, 128> text{};
    const int read = unzReadCurrentFile(zip, text.data(), text.size());
    unzCloseCurrentFile(zip);
    if (read > 0) mimetype.assign(text.data(), static_cast<std::size_t>(read));
  }
  // The spreadsheet type comes first, as the shorter prefix tested below matches it too.
  if (mimetype.starts_with("application/vnd.oasis.opendocument.spreadsheet")) {
    error = "the file is an OpenDocument spreadsheet (.ods), which is not read: save it as .xlsx";
    return false;
  }
  if (mimetype.starts_with("application/vnd.oasis.opendocument")) {
    error = "the file is an OpenDocument file, not an .xlsx workbook";
    return false;
  }
  return true;
}

bool CXlsxReader::Impl::FindSheet(std::string_view sheet, std::string& stringsPart,
                                  std::string& stylesPart) {
  CRelsHandler packageRels;
  std::string workbookPart = "xl/workbook.xml";
  std::string ignored;
  // A failure here is tolerated and the usual path is kept. Its message goes to `ignored`, because
  // ParsePart needs `error` to be empty when the next part is parsed.
  if (ParsePart(zip, "_rels/.rels", packageRels, ignored)) {
    if (const Relationship* office = packageRels.OfType("/officeDocument")) {
      workbookPart = ResolveTarget("", office->target).value_or(workbookPart);
    }
  }
  CWorkbookHandler workbook;
  CRelsHandler rels;
  if (!ParsePart(zip, workbookPart, workbook, error) ||
      !ParsePart(zip, RelsOf(workbookPart), rels, error)) {
    // The hint is given only when the usual path was tried, as that is what a zip of another kind
    // leads to.
    if (error.starts_with("the workbook lacks") && workbookPart == "xl/workbook.xml") {
      error += " (is the file an .xlsx workbook?)";
    }
    return false;
  }
  const SheetEntry* chosen = nullptr;
  for (const SheetEntry& entry : workbook.sheets) {
    // An empty name takes the first sheet; otherwise the name must match exactly, including its
    // case.
    if (sheet.empty() || entry.name == sheet) {
      chosen = &entry;
      break;
    }
  }
  if (chosen == nullptr) {
    if (workbook.sheets.empty()) {
      error = "the workbook has no sheet";
      return false;
    }
    error = "the workbook has no sheet named '" + std::string(sheet) + "' (it has ";
    for (std::size_t i = 0; i < workbook.sheets.size() && i < MAX_SHEETS_NAMED; ++i) {
      error += (i == 0 ? "'" : ", '") + workbook.sheets[i].name + "'";
    }
    error += workbook.sheets.size() > MAX_SHEETS_NAMED ? ", ...)" : ")";
    return false;
  }
  const auto found = rels.byId.find(chosen->relationshipId);
  if (found == rels.byId.end() || found->second.external) {
    error = "the workbook's sheet '" + chosen->name + "' has no part";
    return false;
  }
  if (!EndsWith(found->second.type, WORKSHEET_TYPE_END)) {
    error = "the workbook's sheet '" + chosen->name + "' is not a worksheet (a chart?)";
    return false;
  }
  // The targets are relative to the workbook's folder, so for xl/workbook.xml the target
  // styles.xml is xl/styles.xml.
  const std::string folder = FolderOf(workbookPart);
  const std::optional<std::string> resolved = ResolveTarget(folder, found->second.target);
  if (!resolved) {
    error = "the workbook's sheet '" + chosen->name + "' points outside the workbook: refused";
    return false;
  }
  sheetPart = *resolved;
  // Both parts are optional. One that is not listed, or whose target leaves the package, gives an
  // empty name, and Open then skips it. Absent strings matter only if a cell refers to one, which
  // ReadCell reports.
  for (auto [type, into] : {std::pair{"/sharedStrings", &stringsPart}, {"/styles", &stylesPart}}) {
    if (const Relationship* relationship = rels.OfType(type)) {
      *into = ResolveTarget(folder, relationship->target).value_or("");
    }
  }
  return true;
}

void CXlsxReader::Impl::Open(CRandomAccess& bytes, std::string_view sheet) {
  std::array<char, 8> head{};
  const std::size_t got = bytes.ReadAt(0, head.data(), head.size());
  const FileKind kind = SniffFileKind(std::string_view(head.data(), got));
  if (kind == FileKind::COMPOUND) {
    error = CompoundFileMessage(bytes);
    return;
  }
  if (kind != FileKind::ZIP) {
    error = "the file is not an .xlsx workbook (it is not a zip file)";
    return;
  }
  zlib_filefunc64_def functions{};
  functions.zopen64_file = &OpenStream;
  functions.zread_file = &ReadStream;
  functions.zwrite_file = &WriteStream;
  functions.ztell64_file = &TellStream;
  functions.zseek64_file = &SeekStream;
  functions.zclose_file = &CloseStream;
  functions.zerror_file = &TestStreamError;
  // The bytes take the place of the path and reach OpenStream unchanged.
  zip = unzOpen2_64(&bytes, &functions);
  if (zip == nullptr) {
    error = "the workbook's zip structure is damaged (or the file is cut short)";
    return;
  }
  std::string stringsPart, stylesPart;
  // Each early return from here on leaves `error` set and `parser` empty, so ReadRecord gives no
  // record.
  if (!CheckEntries() || !FindSheet(sheet, stringsPart, stylesPart)) return;
  if (!stylesPart.empty()) {
    CStylesHandler styles;
    if (!ParsePart(zip, stylesPart, styles, error)) return;
    dateStyle = std::move(styles.dateStyle);
  }
  if (!stringsPart.empty()) {
    if (!ParseSharedStrings(zip, stringsPart, strings, error)) return;
    haveStrings = true;
  }
  // Opened last and kept open for the reader's life. No other part may be read from this handle
  // afterwards, or the sheet would lose its place.
  part.emplace(zip, sheetPart);
  if (!part->Open(error)) return;
  parser.emplace(*this, sheetPart);
}

void CXlsxReader::Impl::Start(std::string_view name, Attributes attributes) {
  // Within a cell only its value, its formula and its inline text matter. A formula's own text is
  // not collected, as Text takes only what is in v or is.
  if (inCell) {
    if (name == "v") {
      inValue = true;
    } else if (name == "f") {
      hasFormula = true;
    } else if (name == "is") {
      inInline = true;
    }
    if (inInline) rich.Start(name);
    return;
  }
  if (name == "row") {
    inRow = true;
    nextColumn = 0;
    const auto number = Attribute(attributes, "r");
    // A row without a number follows the one before it: after row 7 it is row 8.
    rowNumber = number ? std::strtoull(std::string(*number).c_str(), nullptr, 10) : rowNumber + 1;
    rowText.clear();
    cells.clear();
    refusals.clear();
    rowTooLong = false;
  } else if (name == "c" && inRow) {
    inCell = true;
    hasFormula = inValue = inInline = valueTooLong = false;
    value.clear();
    // A cell that names no type is a number.
    cellType = "n";
    style = 0;
    cellColumn = nextColumn;
    // One pass over the raw attributes instead of one search for each, as this runs for every
    // cell. Names with a prefix match none of the three.
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
      const std::string_view name(attributes[i]);
      if (name == "t") {
        cellType = attributes[i + 1];
      } else if (name == "s") {
        style = static_cast<std::size_t>(std::strtoul(attributes[i + 1], nullptr, 10));
      } else if (name == "r") {
        const std::string_view reference(attributes[i + 1]);
        const std::optional<std::size_t> column = ColumnOfReference(reference);
        if (!column) {
          Fail("the sheet has a cell " + std::string(reference.substr(0, 16)) +
               " beyond its last column, XFD");
          return;
        }
        cellColumn = *column;
      }
    }
    // Catches a cell without a reference that follows one in the last column; a given reference
    // has already been checked.
    if (cellColumn >= MAX_COLUMNS) {
      Fail("the sheet has a cell beyond its last column, XFD");
      return;
    }
    nextColumn = cellColumn + 1;
  }
}

void CXlsxReader::Impl::Text(std::string_view text) {
  // Drops the white space between cells and rows.
  if (!inCell) return;
  if (inInline) {
    rich.Text(text, value, MAX_RECORD_BYTES, valueTooLong);
  } else if (inValue) {
    if (value.size() + text.size() > MAX_RECORD_BYTES) {
      // The cell keeps what it has, and the mark makes EndCell give up the whole row.
      valueTooLong = true;
    } else {
      value += text;
    }
  }
}

void CXlsxReader::Impl::End(std::string_view name) {
  if (inCell) {
    // The collector has to see the end of the text before inInline is cleared, or it would take
    // the text as still open.
    if (inInline) rich.End(name);
    if (name == "v") inValue = false;
    if (name == "is") inInline = false;
    if (name == "c") EndCell();
    return;
  }
  if (name == "row" && inRow) EndRow();
}

// The field a cell gives, by its type; false (Fail called) when the workbook cannot be read on.
bool CXlsxReader::Impl::ReadCell(CellField& field) {
  // Two kinds of trouble are kept apart from here on: a refusal concerns this cell and reading
  // goes on, while Fail ends the whole sheet.
  const bool hasValue = !value.empty();
  if (cellType == "s" && hasValue) {
    if (!haveStrings) {
      Fail("the workbook lacks its shared strings, which cell " + ColumnLetters(cellColumn) +
           std::to_string(rowNumber) + " refers to");
      return false;
    }
    const std::size_t index = static_cast<std::size_t>(std::strtoull(value.c_str(), nullptr, 10));
    // An index past the end refuses only this cell, as the other strings can still be used.
    if (index < strings.Size()) {
      field.text = strings[index];
    } else {
      field.refusal = "The cell refers to a shared string the workbook lacks.";
    }
  } else if (cellType == "inlineStr" || cellType == "str") {
    field.text = value;
  } else if (cellType == "b") {
    field.text = value == "1" ? "TRUE" : value == "0" ? "FALSE" : value;
  } else if (cellType == "e") {
    field.text = value;
    field.refusal = "The cell holds the error value " + value + ".";
  } else if (cellType == "d") {
    field.text = value;
    field.refusal = "The cell holds a date, not a number.";
  } else if (hasValue && cellType != "s") {
    const std::optional<std::string> shortest = ShortestNumberText(value);
    // 8479.471874999999 becomes 8479.471875 if both read as the same double. A text that is no
    // finite number is kept as it stands and not marked as a number.
    field.text = shortest.value_or(value);
    field.number = shortest.has_value();
    // A date is stored as a plain number, so only the style tells it apart. A style index without
    // an entry counts as no date.
    if (style < dateStyle.size() && dateStyle[style]) {
      field.number = false;
      field.refusal = "The cell holds a date, not a number.";
    }
  }
  if (hasFormula && !hasValue && !field.refusal) {
    field.refusal =
        "The cell holds a formula without its value (recalculate and save the workbook).";
  }
  return true;
}

void CXlsxReader::Impl::EndCell() {
  inCell = false;
  CellField field;
  // The parser is already stopped, so the half-read row is never given out.
  if (!ReadCell(field)) return;
  // Measured over the whole row: many cells of moderate size can exceed the limit together.
  if (valueTooLong || rowText.size() + field.text.size() > MAX_RECORD_BYTES) {
    rowTooLong = true;
    return;
  }
  // An empty cell with a refusal is kept, so that its reason reaches the record and the row does
  // not count as empty.
  if (field.text.empty() && !field.refusal) return;  // an empty cell is an empty field
  cells.push_back({cellColumn, rowText.size(), rowText.size() + field.text.size(), field.number});
  rowText += field.text;
  if (field.refusal) refusals.emplace_back(cellColumn, std::move(*field.refusal));
}

void CXlsxReader::Impl::EndRow() {
  inRow = false;
  // A row that is too long may have no cells stored, but it has to be reported and not skipped.
  if (cells.empty() && !rowTooLong) return;  // an empty row, skipped as a blank line is
  rowReady = true;
  // Suspends expat so that the next row's Start cannot clear this row before Fill has read it.
  // ReadRecord resumes from the same place.
  XML_StopParser(parser->Get(), XML_TRUE);
}

bool CXlsxReader::Impl::Fill(CCsvRecord& record) {
  record.Clear();
  record.m_fromWorkbook = true;
  // Has to come before cells.back(), as a row that is too long may have no cells.
  if (rowTooLong) {
    record.m_tooLong = true;
    return true;
  }
  // A later cell of the same column replaces an earlier one.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const CellSpan& a, const CellSpan& b) { return a.column < b.column; });
  const std::size_t used = cells.back().column + 1;
  if (!width) width = used;
  // Short rows are filled up with empty fields to the first row's width, and longer ones keep
  // their own. With a first row of 4 columns, a row with only B filled gives 4 fields, the second
  // one set.
  const std::size_t size = std::max(*width, used);
  record.m_numberCells.assign(size, false);
  std::size_t next = 0;
  for (std::size_t column = 0; column < size; ++column) {
    const CellSpan* cell = nullptr;
    // Runs through all cells of this column and keeps the last; the stable sort has left them in
    // the order they were read.
    for (; next < cells.size() && cells[next].column == column; ++next) cell = &cells[next];
    if (cell != nullptr) {
      record.m_text.append(rowText, cell->begin, cell->end - cell->begin);
      record.m_numberCells[column] = cell->number;
    }
    // Closes the field even when no cell was found, so that field numbers and sheet columns stay
    // the same.
    record.EndField();
  }
  for (auto& refusal : refusals) record.m_cellRefusals.push_back(std::move(refusal));
  return true;
}

CXlsxReader::CXlsxReader(CRandomAccess& bytes, std::string_view sheet)
    : m_impl(std::make_unique<Impl>()) {
  // A failure does not throw here: it is in Error(), and the first ReadRecord gives false.
  m_impl->Open(bytes, sheet);
}

CXlsxReader::~CXlsxReader() {
  Impl& impl = *m_impl;
  // The order matters: the part closes its file through the zip handle, so it must go before the
  // handle is closed.
  impl.parser.reset();
  impl.part.reset();
  if (impl.zip != nullptr) unzClose(impl.zip);
}

bool CXlsxReader::ReadRecord(CCsvRecord& record) {
  Impl& impl = *m_impl;
  if (!impl.error.empty() || !impl.parser || impl.finished) return false;
  // Cleared before parsing goes on, as it still stands for the row given out last.
  impl.rowReady = false;
  // One chunk may hold many rows, and one row may span many chunks: the loop goes on until EndRow
  // has a row, the sheet ends or something fails.
  while (!impl.rowReady) {
    XML_Status status;
    bool last = false;
    if (impl.suspended) {
      impl.suspended = false;
      // Goes on with the rest of the last chunk. New bytes may not be given to expat before it is
      // used up.
      status = XML_ResumeParser(impl.parser->Get());
    } else {
      const std::size_t read = impl.part->Read(impl.buffer.data(), impl.buffer.size(), impl.error);
      if (!impl.error.empty()) return false;
      last = read == 0;
      status = XML_Parse(impl.parser->Get(), impl.buffer.data(), static_cast<int>(read), last);
    }
    if (status == XML_STATUS_ERROR) {
      impl.error = impl.parser->Failure();
      return false;
    }
    if (status == XML_STATUS_SUSPENDED) {
      impl.suspended = true;
    } else {
      XML_ParsingStatus parsing;
      XML_GetParsingStatus(impl.parser->Get(), &parsing);
      // The parser is asked and not `last`, because a resumed call may be the one that reaches the
      // end.
      if (parsing.parsing == XML_FINISHED) {
        impl.finished = true;
        // The end of the sheet without another row: false with an empty Error(), which sets it
        // apart from a failure.
        if (!impl.rowReady) return false;
      }
    }
  }
  return impl.Fill(record);
}

std::string CXlsxReader::Error() const { return m_impl->error; }

}  // namespace palvenor::batch
