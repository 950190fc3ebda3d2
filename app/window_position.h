// The calculator window's remembered position: two integers kept in the profile between runs.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

namespace palvenor {

inline constexpr char kPositionSection[] = "Settings";
inline constexpr char kPositionLeftKey[] = "xpos";
inline constexpr char kPositionTopKey[] = "ypos";

// Left and top of the window's normal (restored) outer rectangle, frame included, relative to
// the top-left corner of the primary screen's available area. Zero until LoadWindowPosition;
// read by the restore step, written by the capture step.
extern std::int32_t s_windowLeft;
extern std::int32_t s_windowTop;

// The application sets its profile file name (executable name + ".INI") once at start-up;
// the folder comes from ProfilePath. Until it is set, nothing is read or written.
void SetProfileFileName(const QString& profileFileName);

// s_windowLeft := "xpos", then s_windowTop := "ypos" from [Settings]; missing values read 0.
void LoadWindowPosition();

// Writes both values to [Settings] in one replace of the profile; a failure is ignored.
void SaveWindowPosition();

// Where to open a window whose remembered top-left is `remembered`: as stored while any part
// of it would lie on some screen's available area, else at the top-left corner of the
// primary available area (0, 0), so it can never open out of sight.
// `remembered` and the result are relative to `primaryAvailable`'s top-left corner;
// `availableAreas` and `primaryAvailable` are in desktop coordinates.
QPoint PositionOnScreen(QPoint remembered, QSize frameSize, const QList<QRect>& availableAreas,
                        QRect primaryAvailable);

}  // namespace palvenor
