#include "printerdevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace gv {

std::unique_ptr<PrinterDevice> loadPrinterDevice(QLibrary &module, const QString &programFolder,
                                                 const QString &documentName, QString &error)
{
    // Beside the program in a build, in the installed library folder (found from the
    // program's own folder, as for every prefix) once installed; nowhere else, so that no
    // other file of that name is ever run.
    const QString name = QStringLiteral(GLYVARIN_PRINT_MODULE);
    QString path = programFolder + u'/' + name;
    if (!QFileInfo::exists(path))
        path =
            QDir::cleanPath(programFolder + u'/' + QStringLiteral(GLYVARIN_INSTALLED_MODULE_DIR)) +
            u'/' + name;
    if (!module.isLoaded()) {
        module.setFileName(path);
        if (!module.load()) {
            error = module.errorString();
            return nullptr;
        }
    }
    const auto make = reinterpret_cast<MakePrinterDevice>(module.resolve(MakePrinterDeviceSymbol));
    if (!make) {
        error = module.errorString();
        return nullptr;
    }
    return std::unique_ptr<PrinterDevice>(make(documentName));
}

} // namespace gv
