// Writes images as C++ arrays of premultiplied ARGB pixels: the program icon's sizes are
// built in that way, so that no program decodes an image file (or loads the toolkit's image
// format plugins to find the decoder) while it starts.
//
//     iconpixels OUTPUT.cpp ARRAY-NAME IMAGE...
//
// OUTPUT.cpp defines `const gv::IconImage ARRAY-NAME[]` (platform/desktop/programicon.h)
// with one entry an image, in the order given, and `const int ARRAY-NAMECount`.
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: iconpixels OUTPUT.cpp ARRAY-NAME IMAGE...\n");
        return 2;
    }
    QString code;
    QTextStream out(&code);
    const QString name = QString::fromLocal8Bit(argv[2]);
    out << "// Made by iconpixels from the icon's PNG files; not to be edited.\n"
        << "#include \"platform/desktop/programicon.h\"\n\nnamespace gv {\n\nnamespace {\n\n";
    QStringList entries;
    for (int i = 3; i < argc; ++i) {
        QImage image;
        if (!image.load(QString::fromLocal8Bit(argv[i]))) {
            std::fprintf(stderr, "iconpixels: cannot read %s\n", argv[i]);
            return 1;
        }
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        out << "const quint32 pixels" << i << "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                out << ((x % 8) == 0 ? "\n    " : " ") << "0x"
                    << QString::number(line[x], 16).rightJustified(8, u'0') << ",";
        }
        out << "\n};\n\n";
        entries
            << QStringLiteral("{%1, %2, pixels%3}").arg(image.width()).arg(image.height()).arg(i);
    }
    out << "} // namespace\n\nconst IconImage " << name << "[] = {\n    "
        << entries.join(u",\n    ") << ",\n};\nconst int " << name << "Count = " << entries.size()
        << ";\n\n} // namespace gv\n";
    out.flush();

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(code.toUtf8()) != code.toUtf8().size() || !file.flush()) {
        std::fprintf(stderr, "iconpixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
