#pragma once

#include "platform/desktop/filedialog.h"

#include <QPointer>
#include <QWidget>

namespace gv {

// The common file dialog over Qt's own (non-native) file dialog, modal to its parent.
class QtFileDialog : public FileDialog
{
public:
    explicit QtFileDialog(QWidget *parent = nullptr) : m_parent(parent) {}

protected:
    std::optional<QString> show(int action) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace gv
