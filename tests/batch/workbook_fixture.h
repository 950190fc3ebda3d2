// Small workbooks built in the tests: their parts written out as text and zipped with minizip,
// so that each fixture shows what it holds.
#pragma once

#include <minizip/zip.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"

namespace palvenor::test {

struct ZipPart {
  std::string name;
  std::string text;
  bool stored = false;  // not compressed (a part whose size alone matters)
};

// The zip of `parts`, in order; empty when it could not be made.
inline std::string ZipBytes(const std::vector<ZipPart>& parts) {
  CTempDir folder;
  const std::string path = folder.FilePath("fixture.zip");
  zipFile zip = zipOpen64(path.c_str(), 0);
  if (zip == nullptr) return {};
  for (const ZipPart& part : parts) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, part.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              part.stored ? 0 : Z_DEFLATED, part.stored ? 0 : 6, 1) != ZIP_OK ||
        zipWriteInFileInZip(zip, part.text.data(), static_cast<unsigned>(part.text.size())) !=
            ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK) {
      zipClose(zip, nullptr);
      return {};
    }
  }
  zipClose(zip, nullptr);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline constexpr const char* MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* REL_NS =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A sheet part around `rows` (<row> elements).
inline std::string SheetXml(const std::string& rows) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + MAIN_NS +
         "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// Shared strings from their texts (already escaped for XML).
inline std::string SharedStringsXml(const std::vector<std::string>& texts) {
  std::string xml = std::string("<sst xmlns=\"") + MAIN_NS + "\">";
  for (const std::string& text : texts) xml += "<si><t>" + text + "</t></si>";
  return xml + "</sst>";
}

// Cell styles: index 0 General, then one per number format id given.
inline std::string StylesXml(const std::vector<int>& formatIds, const std::string& numFmts = {}) {
  std::string xml = std::string("<styleSheet xmlns=\"") + MAIN_NS + "\">";
  if (!numFmts.empty()) xml += "<numFmts>" + numFmts + "</numFmts>";
  xml += "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs><xf numFmtId=\"0\"/>";
  for (int id : formatIds) xml += "<xf numFmtId=\"" + std::to_string(id) + "\"/>";
  return xml + "</cellXfs></styleSheet>";
}

struct WorkbookSpec {
  std::vector<std::pair<std::string, std::string>> sheets;  // name, sheet part's XML
  std::optional<std::string> sharedStrings;
  std::optional<std::string> styles;
};

// The parts of a workbook as a spreadsheet saves it (sheets at xl/worksheets/sheetN.xml).
inline std::vector<ZipPart> WorkbookParts(const WorkbookSpec& spec) {
  std::string workbook =
      std::string("<workbook xmlns=\"") + MAIN_NS + "\" xmlns:r=\"" + REL_NS + "\"><sheets>";
  std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::vector<ZipPart> parts = {
      {"[Content_Types].xml", "<Types/>"},
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           type + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"}};
  for (std::size_t i = 0; i < spec.sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    workbook += "<sheet name=\"" + spec.sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" +
                n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + type +
            "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    parts.push_back({"xl/worksheets/sheet" + n + ".xml", spec.sheets[i].second});
  }
  if (spec.sharedStrings) {
    rels += "<Relationship Id=\"rIdS\" Type=\"" + type +
            "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    parts.push_back({"xl/sharedStrings.xml", *spec.sharedStrings});
  }
  if (spec.styles) {
    rels += "<Relationship Id=\"rIdT\" Type=\"" + type + "styles\" Target=\"styles.xml\"/>";
    parts.push_back({"xl/styles.xml", *spec.styles});
  }
  parts.push_back({"xl/workbook.xml", workbook + "</sheets></workbook>"});
  parts.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
  return parts;
}

inline std::string WorkbookBytes(const WorkbookSpec& spec) { return ZipBytes(WorkbookParts(spec)); }

inline std::string OneSheetWorkbook(const std::string& rows,
                                    std::optional<std::string> sharedStrings = std::nullopt,
                                    std::optional<std::string> styles = std::nullopt) {
  return WorkbookBytes({{{"Coils", SheetXml(rows)}}, sharedStrings, styles});
}

}  // namespace palvenor::test

#include <minizip/unzip.h>

namespace palvenor::test {

// The text of one part of the zip at `path`; nothing when it lacks it.
inline std::optional<std::string> ZipPartText(const std::string& path, const std::string& name) {
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) return std::nullopt;
  std::optional<std::string> text;
  if (unzLocateFile(zip, name.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    text.emplace();
    char buffer[1 << 16];
    for (int read; (read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;) {
      text->append(buffer, static_cast<std::size_t>(read));
    }
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return text;
}

// The texts of every <v> element of a sheet part, in order.
inline std::vector<std::string> SheetValues(const std::string& sheetXml) {
  std::vector<std::string> values;
  for (std::size_t at = sheetXml.find("<v>"); at != std::string::npos;
       at = sheetXml.find("<v>", at + 1)) {
    const std::size_t end = sheetXml.find("</v>", at);
    values.push_back(sheetXml.substr(at + 3, end - at - 3));
  }
  return values;
}

}  // namespace palvenor::test
