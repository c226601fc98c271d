/*
 * Adds a Ctrl+comma shortcut, owned by the window and active while that window is active, which
 * calls `open` when triggered.
 */
#include "ui/framework/settings_shortcut.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <utility>

namespace corvane {

void AddSettingsShortcut(QWidget* window, std::function<void()> open) {
  if (!open) return;
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, std::move(open));
}

}  // namespace corvane
