// Coil tags in the page's engine: the tags palvenor-calc writes as SVG files, made by the same
// C++ (tags/) for a list the batch card calculated or a plan the planner card shows, and handed
// to the page as one JSON answer: each tag's SVG, the sheet they are printed on, and what
// palvenor-calc would report (refused rows, shortened lines).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/batch.h"
#include "page/engine_json.h"
#include "tags/coil_tags.h"
#include "tags/svg_text.h"
#include "tags/tag_book.h"
#include "tags/tag_font_widths.h"

namespace palvenor::web {

// Each tag's SVG as palvenor-calc's SVG writer makes it, its text measured with the widths
// libharu gives palvenor-calc (tags/tag_font_widths.h).
class CSvgTagCollector : public tags::CTagWriter {
 public:
  double TextWidth(std::string_view text, double size) override {
    return tags::TagFontTextWidth(text, size);
  }
  void StartPage(const tags::Sheet&) override {}
  void Draw(const tags::Placement& placement) override {
    m_svgs.push_back(tags::TagSvg(placement));
  }
  bool Finish(std::string&) override { return true; }
  const std::vector<std::string>& Svgs() const { return m_svgs; }

 private:
  std::vector<std::string> m_svgs;
};

// The label a job names ("100x150", "4x6" or "a4"); the thermal label of 100 x 150 mm else.
inline tags::LabelKind LabelOf(std::string_view name) {
  return tags::FindLabelKind(name).value_or(tags::LabelKind::LABEL_100X150);
}

// What a tag job made: status and diagnostic as palvenor-calc's, the reports in its words.
struct TagJob {
  CSvgTagCollector writer;
  std::vector<std::string> reports;
  tags::TagReport Report() {
    return [this](const std::string& message) { reports.push_back(message); };
  }
};

inline std::string TagAnswer(const TagJob& job, tags::LabelKind label, batch::ExitStatus status,
                             const std::string& diagnostic) {
  CJson json;
  json.Open('{');
  json.Key("status").Literal(std::to_string(static_cast<int>(status)));
  json.Key("diagnostic").Item(status == batch::USAGE_OR_IO_ERROR ? diagnostic : std::string());
  const tags::Sheet sheet = tags::SheetFor(label);
  json.Key("sheet").Open('{');
  json.Key("width").Size(sheet.width).Key("height").Size(sheet.height);
  json.Key("slots").Open('[');
  for (const tags::Box& slot : sheet.slots) {
    json.Open('[').Size(slot.x).Size(slot.y).Size(slot.width).Size(slot.height).Close(']');
  }
  json.Close(']').Close('}');
  json.Key("reports").Open('[');
  for (const std::string& report : job.reports) json.Item(report);
  json.Close(']');
  json.Key("tags").Open('[');
  for (const std::string& svg : job.writer.Svgs()) json.Item(svg);
  json.Close(']');
  json.Close('}');
  return json.Text();
}

}  // namespace palvenor::web
