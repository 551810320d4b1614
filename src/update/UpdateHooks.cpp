/*
 * Shows a warning box with an Ok button, unless a hook set through SetMessageBoxHook takes the
 * title and text instead.
 */
#include "update/UpdateHooks.h"

#include <QMessageBox>

namespace update {

namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

void ShowMessageBox(QWidget* pParent, const QString& strTitle, const QString& strText) {
  // An empty hook falls through to the modal dialog below.
  if (Hook()) {
    Hook()(strTitle, strText);
    return;
  }
  QMessageBox box(QMessageBox::Warning, strTitle, strText, QMessageBox::Ok, pParent);
  box.exec();
}

}  // namespace update
