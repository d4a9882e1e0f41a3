#pragma once

// Header-only: only the main layer's tests and benchmarks link the main window.

#include "main/picturebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace gv::test {

// A control of a window found as accessibility tools and the checks from outside find it: by
// its object name. A missing one ends the run with its name rather than a null pointer.
template <typename T> T *namedControl(const QWidget &window, const QString &name)
{
    auto *control = window.findChild<T *>(name);
    if (!control) {
        std::fprintf(stderr, "no control %s\n", qPrintable(name));
        std::abort();
    }
    return control;
}

// The main window's controls by name.
inline QListWidget *list1(const QWidget &window)
{
    return namedControl<QListWidget>(window, QStringLiteral("List1"));
}
inline QComboBox *fontsizebox(const QWidget &window)
{
    return namedControl<QComboBox>(window, QStringLiteral("Fontsizebox"));
}
// 0 Bold, 1 Underline, 2 Italic.
inline QCheckBox *propOption(const QWidget &window, int index)
{
    return namedControl<QCheckBox>(window, QStringLiteral("PropOption%1").arg(index));
}
inline QLineEdit *widthbox(const QWidget &window)
{
    return namedControl<QLineEdit>(window, QStringLiteral("Widthbox"));
}
inline QLineEdit *spacingbox(const QWidget &window)
{
    return namedControl<QLineEdit>(window, QStringLiteral("Spacingbox"));
}
inline QLineEdit *samplebox(const QWidget &window)
{
    return namedControl<QLineEdit>(window, QStringLiteral("Samplebox"));
}
inline QPushButton *displaybutton(const QWidget &window)
{
    return namedControl<QPushButton>(window, QStringLiteral("Displaybutton"));
}
// 0 Add, 1 Remove, 2 Clear All.
inline QPushButton *collectionbutton(const QWidget &window, int index)
{
    return namedControl<QPushButton>(window, QStringLiteral("Collectionbutton%1").arg(index));
}
inline QLabel *instructions(const QWidget &window)
{
    return namedControl<QLabel>(window, QStringLiteral("Instructions"));
}
// The collection page, its frame and the preview line.
inline PictureBox *picture1(const QWidget &window)
{
    return namedControl<PictureBox>(window, QStringLiteral("Picture1"));
}
inline PictureBox *picture2(const QWidget &window)
{
    return namedControl<PictureBox>(window, QStringLiteral("Picture2"));
}
inline PictureBox *picture3(const QWidget &window)
{
    return namedControl<PictureBox>(window, QStringLiteral("Picture3"));
}
inline QScrollBar *vscroll1(const QWidget &window)
{
    return namedControl<QScrollBar>(window, QStringLiteral("VScroll1"));
}

} // namespace gv::test
