// A fresh user configuration folder for one test, named through XDG_CONFIG_HOME as a user's
// session names it; the previous setting comes back when the object goes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "tests/common/file_bytes.h"

namespace palvenor::test {

class CScopedConfigHome {
 public:
  CScopedConfigHome() : m_saved(qgetenv("XDG_CONFIG_HOME")) {
    if (m_dir.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
  }
  ~CScopedConfigHome() {
    if (m_saved.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", m_saved);
    }
  }
  CScopedConfigHome(const CScopedConfigHome&) = delete;
  CScopedConfigHome& operator=(const CScopedConfigHome&) = delete;

  bool IsValid() const { return m_dir.isValid(); }
  QString Path() const { return m_dir.path(); }
  QString FilePath(const QString& name) const { return m_dir.filePath(name); }

 private:
  QTemporaryDir m_dir;
  QByteArray m_saved;
};

// Whole-file helpers for profile fixtures.
inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  return WriteFileBytes(QFile::encodeName(path).toStdString(), bytes.toStdString());
}

inline QByteArray ReadBytes(const QString& path) {
  if (!QFile::exists(path)) return QByteArray("<missing>");
  return QByteArray::fromStdString(ReadFileBytes(QFile::encodeName(path).toStdString()));
}

}  // namespace palvenor::test
