// The calculator window's remembered position: two integers kept in the profile between runs.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace palvenor {

inline constexpr char kPositionSection[] = "Settings";
inline constexpr char kPositionLeftKey[] = "xpos";
inline constexpr char kPositionTopKey[] = "ypos";

// A window position is the left and top of the window's normal (restored) outer rectangle,
// frame included, relative to the top-left corner of the primary screen's available area.

// "xpos" and "ypos" from [Settings] of the profile at `profilePath`; a missing value, file or
// path reads 0.
QPoint LoadWindowPosition(const QString& profilePath);

// Writes both values to [Settings] in one replace of the profile. Returns false, changing
// nothing, when the path is empty or the profile cannot be written (see WriteProfileInts).
bool SaveWindowPosition(const QString& profilePath, QPoint position);

// Where to open a window whose remembered top-left is `remembered`: as stored while any part
// of it would lie on some screen's available area, else at the top-left corner of the
// primary available area (0, 0), so it can never open out of sight.
// `remembered` and the result are relative to `primaryAvailable`'s top-left corner;
// `availableAreas` and `primaryAvailable` are in desktop coordinates.
QPoint PositionOnScreen(QPoint remembered, QSize frameSize, const QList<QRect>& availableAreas,
                        QRect primaryAvailable);

}  // namespace palvenor
