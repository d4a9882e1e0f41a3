// The viewer's arguments and its loading of font files, good and broken.

#include "fontview/fontdetails.h"
#include "fontview/fontfile.h"
#include "fontview/viewerargs.h"
#include "platform/desktop/filenames.h"
#include "platform/fontfile/fontresource.h"

#include "../support/fontfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace gv;

namespace {

// Loads on a thread of its own so that a load that blocks (as FreeType would on a FIFO)
// fails the test instead of hanging it. The limit is a hang detector, not a speed goal.
std::optional<FontLoad> loadOrHang(const QString &path)
{
    // The promise is shared because the detached thread may still be running after a timeout has
    // returned from here. The copy of the pointer held by the lambda keeps the promise alive until
    // set_value has run.
    auto promise = std::make_shared<std::promise<FontLoad>>();
    std::future<FontLoad> future = promise->get_future();
    // The thread is detached, since joining it would wait on the very load that hangs. It captures
    // path by value because the caller's string may be gone by the time a late load uses it.
    std::thread([promise, path] { promise->set_value(loadFontFile(path)); }).detach();
    // A timeout gives nullopt, which callers must check before they look at the FontLoad. The
    // stuck thread is left behind until the process ends.
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data. It calls init and cleanup around every row, but calls a _data slot once, before init
// has run for its rows. A _data slot therefore must not use path(); rows that need a file in the
// temporary folder carry a marker or a bare name which the test resolves.
class TestFontView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void argumentIsAlwaysAPath_data();
    void argumentIsAlwaysAPath();
    void windowStyle_data();
    void windowStyle();
    void loadsRealFonts_data();
    void loadsRealFonts();
    void showsEachFaceOfACollection();
    void showsEachNamedInstanceOfAVariableFont();
    void loadsAwkwardNames();
    void namesFromTheNameTable_data();
    void namesFromTheNameTable();
    void refusesBrokenFiles_data();
    void refusesBrokenFiles();
    void loadsFromMemoryAsFromFile_data();
    void loadsFromMemoryAsFromFile();
    void refusesFromMemory_data();
    void refusesFromMemory();
    void handedResource_data();
    void handedResource();
    void oversizedFileRefusedBeforeReading();

private:
    // Valid only once init has run, because it dereferences m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Held by pointer so that init can replace the folder. The previous folder is deleted when the
    // new one takes its place, or when the test object is destroyed, not in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCurrent;
};

void TestFontView::init()
{
    // A new folder for each row means that a file such as Testfont.fon left by one row can't be
    // seen by the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Saved because loadsAwkwardNames moves the process into the temporary folder, which affects
    // relative paths in the whole process.
    m_oldCurrent = QDir::currentPath();
}

void TestFontView::cleanup()
{
    // Qt Test calls cleanup after a failed test too, so the process always leaves the temporary
    // folder before that folder is removed. The unlink that follows names the file of
    // loadsAwkwardNames by its raw bytes, since a name that isn't UTF-8 may not survive Qt's own
    // decoding when the folder is deleted. For the other tests there is no such file, and the
    // failed unlink is ignored.
    QDir::setCurrent(m_oldCurrent);
    ::unlink((QFile::encodeName(m_dir->path()) + "/caf\xe9 $(x).ttf").constData());
}

void TestFontView::argumentIsAlwaysAPath_data()
{
    QTest::addColumn<QByteArrayList>("argv");
    // Separates a missing argument from an empty one: both rows have an empty path column, but
    // only the empty argument must yield a path.
    QTest::addColumn<bool>("hasPath");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("no argument") << QByteArrayList{"fontview"} << false << QByteArray();
    QTest::newRow("path") << QByteArrayList{"fontview", "/a/b.ttf"} << true
                          << QByteArray("/a/b.ttf");
    // Qt's application classes would take -platform and -style as options of their own. These rows
    // require the parser to treat them as file names.
    QTest::newRow("-platform") << QByteArrayList{"fontview", "-platform"} << true
                               << QByteArray("-platform");
    // The path is the first argument alone, so "fusion" is not joined to it and doesn't replace
    // it.
    QTest::newRow("-style with value")
        << QByteArrayList{"fontview", "-style", "fusion"} << true << QByteArray("-style");
    QTest::newRow("--help") << QByteArrayList{"fontview", "--help"} << true << QByteArray("--help");
    QTest::newRow("spaces and quotes")
        << QByteArrayList{"fontview", "/a b/\"c\" d.fon"} << true << QByteArray("/a b/\"c\" d.fon");
    // The lone byte E9 is not valid UTF-8. The escape ends at the dot only because a dot is no hex
    // digit; a letter from a to f in its place would be read as part of the escape.
    QTest::newRow("not UTF-8") << QByteArrayList{"fontview", "/x/caf\xe9.fon"} << true
                               << QByteArray("/x/caf\xe9.fon");
    QTest::newRow("empty") << QByteArrayList{"fontview", ""} << true << QByteArray();
}

void TestFontView::argumentIsAlwaysAPath()
{
    QFETCH(QByteArrayList, argv);
    QFETCH(bool, hasPath);
    QFETCH(QByteArray, path);
    // The pointers refer to the bytes inside argv, so argv must stay alive and unchanged until
    // parsing and the comparisons are done.
    std::vector<const char *> raw;
    for (const QByteArray &arg : argv)
        raw.push_back(arg.constData());
    // Ends the array the way a real argv ends. The count passed below is argv.size(), which leaves
    // this entry out, so "no argument" gives a count of 1.
    raw.push_back(nullptr);
    const ViewerArgs args = parseViewerArgs(int(argv.size()), raw.data(), nullptr);
    QCOMPARE(args.path.has_value(), hasPath);
    // The comparison is made on bytes after encoding the path again, which shows that decoding
    // lost nothing, as with the E9 byte. The condition keeps an empty optional from being
    // dereferenced.
    if (hasPath)
        QCOMPARE(encodeFileName(*args.path), path);
}

void TestFontView::windowStyle_data()
{
    QTest::addColumn<QByteArray>("value");
    // constData() of a null QByteArray still points to an empty string, so the value alone can't
    // express "not set". This column makes the test pass a null pointer for that case.
    QTest::addColumn<bool>("set");
    QTest::addColumn<WindowStyle>("style");
    QTest::newRow("not set") << QByteArray() << false << WindowStyle::Normal;
    QTest::newRow("1") << QByteArray("1") << true << WindowStyle::Normal;
    QTest::newRow("3") << QByteArray("3") << true << WindowStyle::Maximized;
    // Only the exact text "3" may maximize. Reading the value as a number would turn "03" into 3
    // and fail this row.
    QTest::newRow("03") << QByteArray("03") << true << WindowStyle::Normal;
    QTest::newRow("empty") << QByteArray("") << true << WindowStyle::Normal;
    QTest::newRow("junk") << QByteArray("maximized") << true << WindowStyle::Normal;
}

void TestFontView::windowStyle()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, set);
    QFETCH(WindowStyle, style);
    const char *argv[] = {"fontview", "/a.ttf", nullptr};
    QCOMPARE(parseViewerArgs(2, argv, set ? value.constData() : nullptr).windowStyle, style);
}

void TestFontView::loadsRealFonts_data()
{
    QTest::addColumn<QString>("file");
    // When true, the test writes a font resource file that names the font, and opens that instead
    // of the font.
    QTest::addColumn<bool>("throughResource");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("copyright");
    QTest::addColumn<int>("faces");

    QTest::newRow("ttf") << fixtures::DejaVuSans << false << "DejaVu Sans"
                         << "Book"
                         << "TrueType"
                         << "Version 2"
                         << "Bitstream" << 1;
    QTest::newRow("ttf through resource") << fixtures::DejaVuSans << true << "DejaVu Sans"
                                          << "Book"
                                          << "TrueType"
                                          << "Version 2"
                                          << "Bitstream" << 1;
    QTest::newRow("liberation")
        << "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf" << false
        << "Liberation Serif"
        << "Italic"
        << "TrueType"
        << "Version 2"
        << "Red Hat" << 1;
    QTest::newRow("fon, one face") << fixtures::WineCourier << false << "Courier"
                                   << "Regular"
                                   << "Windows bitmap font (.fon)"
                                   << "3.0"
                                   << "Copyright" << 1;
    // The three faces share every name in this row, so only their pixel sizes tell them apart; the
    // test checks those separately.
    QTest::newRow("fon, three faces")
        << "/usr/share/wine/fonts/sserife.fon" << false << "MS Sans Serif"
        << "Regular"
        << "Windows bitmap font (.fon)"
        << "3.0"
        << "Copyright" << 3;
}

void TestFontView::loadsRealFonts()
{
    QFETCH(QString, file);
    QFETCH(bool, throughResource);
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(QString, format);
    QFETCH(QString, version);
    QFETCH(QString, copyright);
    QFETCH(int, faces);
    if (!QFileInfo::exists(file))
        QSKIP("font not installed");

    QString opened = file;
    if (throughResource) {
        // The .fon ending says nothing of the content here: the file holds a reference to the
        // font, not a bitmap font.
        opened = path("Testfont.fon");
        QVERIFY(CreateScalableFontResourceA(0, opened, file, QString()));
    }
    const FontLoad load = loadFontFile(opened);
    QVERIFY2(load.ok(), qPrintable(load.error()));
    const FontDocument &doc = *load.value();
    // path() stays the name that was opened, while fontFile() is the font behind it. The two
    // differ only in the row that goes through a resource.
    QCOMPARE(doc.path(), opened);
    QCOMPARE(doc.fontFile(), file);
    QCOMPARE(doc.viaResource(), throughResource);
    // The two counts agree for these fonts. A variable font is different: its faceCount() covers
    // the named instances, as the test for Inter shows.
    QCOMPARE(doc.faceCount(), faces);
    QCOMPARE(doc.facesInFile(), faces);
    // The data is that of the font even when a resource file was opened, so it is compared with
    // file and not with opened.
    QCOMPARE(doc.data(), fixtures::readAll(file));
    for (int i = 0; i < faces; ++i) {
        const FaceInfo &info = doc.info(i);
        QCOMPARE(info.family, family);
        QCOMPARE(info.style, style);
        QCOMPARE(info.format, format);
        QVERIFY2(info.version.startsWith(version), qPrintable(info.version));
        QVERIFY2(info.copyright.contains(copyright), qPrintable(info.copyright));
        // The format was already matched against the row, so it can decide what else to expect: a
        // bitmap font is not scalable and uses Ansi codes, and the others are scalable and use
        // Unicode.
        const bool bitmap = format.startsWith("Windows bitmap");
        QCOMPARE(info.scalable, !bitmap);
        QCOMPARE(info.codes, bitmap ? CodeMode::Ansi : CodeMode::Unicode);
        if (bitmap) {
            // The size comparison for three faces reads strikes[0], which relies on this check
            // having passed for every face.
            QCOMPARE(info.strikes.size(), 1);
            QVERIFY(info.strikes[0].pixelSize > 0);
        }
    }
    if (faces == 3) {
        // Each face is its own size.
        QVERIFY(doc.info(0).strikes[0].pixelSize < doc.info(1).strikes[0].pixelSize);
        // Together with the line before, this requires strictly increasing sizes in face order, so
        // no two faces can be the same strike.
        QVERIFY(doc.info(1).strikes[0].pixelSize < doc.info(2).strikes[0].pixelSize);
    }
}

void TestFontView::showsEachFaceOfACollection()
{
    const QByteArray collection = fixtures::makeCollection(
        {fixtures::readAll(fixtures::DejaVuSans), fixtures::readAll(fixtures::DejaVuSerif)});
    QVERIFY(fixtures::writeAll(path("pair.ttc"), collection));
    const FontLoad load = loadFontFile(path("pair.ttc"));
    QVERIFY2(load.ok(), qPrintable(load.error()));
    // Faces come in the order in which the fonts were given to makeCollection: Sans is 0 and Serif
    // is 1.
    QCOMPARE(load.value()->faceCount(), 2);
    QCOMPARE(load.value()->info(0).family, QStringLiteral("DejaVu Sans"));
    QCOMPARE(load.value()->info(1).family, QStringLiteral("DejaVu Serif"));
    QCOMPARE(load.value()->info(0).format, QStringLiteral("TrueType Collection"));

    // Through a resource file too: collections are scalable fonts.
    QVERIFY(CreateScalableFontResourceA(0, path("Testfont.fon"), path("pair.ttc"), QString()));
    const FontLoad viaResource = loadFontFile(path("Testfont.fon"));
    QVERIFY2(viaResource.ok(), qPrintable(viaResource.error()));
    QCOMPARE(viaResource.value()->faceCount(), 2);
}

// A variable font is shown as its named instances, each drawn at its own coordinates; its
// details list the axes and the instances.
void TestFontView::showsEachNamedInstanceOfAVariableFont()
{
    const QString inter = QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf");
    if (!QFile::exists(inter))
        QSKIP("fonts-inter-variable is not installed");
    const FontLoad load = loadFontFile(inter);
    QVERIFY2(load.ok(), qPrintable(load.error()));
    const FontDocument &doc = *load.value();
    QStringList styles;
    for (int i = 0; i < doc.faceCount(); ++i)
        styles.append(doc.info(i).style);
    // The order matters as well as the names: the checks below rely on index 0 being Thin and
    // index 8 being Black.
    QCOMPARE(styles, QStringList({"Thin", "Extra Light", "Light", "Regular", "Medium", "Semi Bold",
                                  "Bold", "Extra Bold", "Black"}));
    // Each instance at its own weight: Thin's stems are narrower than Black's.
    const auto stem = [&](int face) {
        // A width of 0 tells FreeType to use the height, so this asks for 100 by 100 pixels.
        // Loading a character overwrites the face's glyph slot, which is why the lambda returns
        // the width as a number and not a pointer to the glyph.
        FT_Face f = doc.face(face);
        FT_Set_Pixel_Sizes(f, 0, 100);
        // Hinting may snap stems to whole pixels, which would distort the ratio between a thin and
        // a heavy one.
        FT_Load_Char(f, 'l', FT_LOAD_NO_HINTING);
        return f->glyph->metrics.width;
    };
    // The widths are in 64ths of a pixel, but only their ratio counts. If the faces were all drawn
    // at the default coordinates, the two widths would be equal and this would fail.
    QVERIFY(stem(0) * 3 < stem(8));

    // The details are those of face 0, which is why the list of instances must mark Thin, and not
    // Black, as "this face".
    const QList<Detail> details = faceDetails(doc, 0);
    // Returns the value of the first detail with the key, or an empty string if there is none, so
    // a missing detail fails the checks below instead of crashing them.
    const auto detail = [&](const QString &key) {
        for (const Detail &d : details) {
            if (d.key == key)
                return d.value;
        }
        return QString();
    };
    QVERIFY2(detail(QStringLiteral("Axes"))
                 .contains(QStringLiteral("wght (Weight): minimum 100, default 400, maximum 900")),
             qPrintable(detail(QStringLiteral("Axes"))));
    // The detail holds one instance per line, so the nine lines match the nine styles above.
    const QStringList instances = detail(QStringLiteral("Instances")).split(u'\n');
    QCOMPARE(instances.size(), 9);
    QVERIFY2(instances.first().startsWith(QStringLiteral("Thin (this face): ")),
             qPrintable(instances.first()));
    QVERIFY2(instances.last().startsWith(QStringLiteral("Black: ")), qPrintable(instances.last()));
    QVERIFY(instances.last().contains(QStringLiteral("wght 900")));

    // A font without variations says nothing of them.
    const FontLoad plain = loadFontFile(fixtures::DejaVuSans);
    QVERIFY(plain.ok());
    for (const Detail &d : faceDetails(*plain.value(), 0))
        QVERIFY(d.key != QStringLiteral("Axes") && d.key != QStringLiteral("Instances"));
}

void TestFontView::loadsAwkwardNames()
{
    // A name that is not UTF-8, with shell characters, opened by its exact bytes.
    const QByteArray name = QFile::encodeName(m_dir->path()) + "/caf\xe9 $(x).ttf";
    const QByteArray ttf = fixtures::readAll(fixtures::DejaVuSans);
    // std::fopen takes the bytes as they are; QFile would pass the name through its own encoding
    // and might create a different file.
    FILE *f = std::fopen(name.constData(), "wb");
    QVERIFY(f);
    // A short write is caught here; otherwise the load would fail on a truncated font and seem to
    // be a fault with the name.
    QCOMPARE(std::fwrite(ttf.constData(), 1, size_t(ttf.size()), f), size_t(ttf.size()));
    std::fclose(f);
    FontLoad load = loadFontFile(decodeFileName(name));
    QVERIFY2(load.ok(), qPrintable(load.error()));
    QCOMPARE(load.value()->info(0).family, QStringLiteral("DejaVu Sans"));

    // A relative name that begins with "-" is a file like any other.
    QVERIFY(QFile::copy(fixtures::DejaVuSans, path("-platform")));
    // The name must be relative to begin with "-", so the process has to stand in the folder.
    // cleanup moves it back.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    load = loadFontFile("-platform");
    QVERIFY2(load.ok(), qPrintable(load.error()));
}

void TestFontView::namesFromTheNameTable_data()
{
    using fixtures::windowsName;
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    const QByteArray base = fixtures::readAll(fixtures::DejaVuSans);
    // Replaces only the name table of a real font, so the rest stays loadable and any difference
    // between rows comes from the records.
    const auto font = [&](const QList<fixtures::NameRecord> &records) {
        return fixtures::withTable(base, "name", fixtures::nameTable(records));
    };
    const QString cafe = QStringLiteral("Caf\u00E9 \u00DCn\u00EFcode");
    const QString russian = QStringLiteral("\u041A\u0430\u0444\u0435");
    // English and Russian records, and a Macintosh one in Mac Roman ("Caf\x8E Mac").
    const QByteArray twoLanguages =
        font({windowsName(1, cafe),
              windowsName(2, "Regular"),
              windowsName(1, russian, 0x0419),
              windowsName(2, QStringLiteral("\u041E\u0431\u044B\u0447\u043D\u044B\u0439"), 0x0419),
              {1, 0, 0, 1, QByteArray("Caf\x8E Mac")}});
    // twoLanguages serves three rows and only the locale changes: C and de_DE must give the
    // English names, ru_RU the Russian ones.
    QTest::newRow("English") << twoLanguages << "C" << cafe << "Regular";
    QTest::newRow("the reader's language") << twoLanguages << "ru_RU" << russian
                                           << QStringLiteral("\u041E\u0431\u044B\u0447\u043D"
                                                             "\u044B\u0439");
    QTest::newRow("English when the reader's is missing")
        << twoLanguages << "de_DE" << cafe << "Regular";
    // The raw records give platform, encoding, language, name ID and bytes. Platform 1 is
    // Macintosh, where byte 8E stands for é, so reading it as Latin-1 or UTF-8 would fail. Name ID
    // 1 is the family and 2 the style.
    QTest::newRow("Mac Roman alone")
        << font({{1, 0, 0, 1, QByteArray("Caf\x8E Mac")}, {1, 0, 0, 2, QByteArray("Roman")}}) << "C"
        << QStringLiteral("Caf\u00E9 Mac") << "Roman";
    // Macintosh language 2 is German. Language outranks platform here: the German Macintosh record
    // beats the Windows one. No record has name ID 2, so the style must come back empty.
    QTest::newRow("Mac Roman in the reader's language before Windows English")
        << font({windowsName(1, cafe), {1, 0, 2, 1, QByteArray("Caf\x8E Deutsch")}}) << "de_DE"
        << QStringLiteral("Caf\u00E9 Deutsch") << "";
    QTest::newRow("Unicode platform")
        << font({{0, 3, 0, 1, fixtures::utf16BigEndian(cafe)}}) << "C" << cafe << "";
    // IDs 16 and 17 hold the typographic family and style and win over 1 and 2: the family is the
    // name without " Light", and the style is "Light" and not "Regular".
    QTest::newRow("typographic names first")
        << font({windowsName(1, cafe + " Light"), windowsName(2, "Regular"), windowsName(16, cafe),
                 windowsName(17, "Light")})
        << "C" << cafe << "Light";
    // 0404 and 0804 share the primary language 04 in their low ten bits and differ only in the
    // region above. Matching the language alone could give either name, so this row and the next
    // need the territory to decide.
    QTest::newRow("traditional Chinese for Taiwan")
        << font({windowsName(1, "Sans"), windowsName(1, QStringLiteral("\u9ED1\u9AD4"), 0x0404),
                 windowsName(1, QStringLiteral("\u9ED1\u4F53"), 0x0804)})
        << "zh_TW" << QStringLiteral("\u9ED1\u9AD4") << "";
    QTest::newRow("simplified Chinese for China")
        << font({windowsName(1, "Sans"), windowsName(1, QStringLiteral("\u9ED1\u9AD4"), 0x0404),
                 windowsName(1, QStringLiteral("\u9ED1\u4F53"), 0x0804)})
        << "zh_CN" << QStringLiteral("\u9ED1\u4F53") << "";
    // U+1F600 takes two UTF-16 units, D83D and DE00, which must be joined into one character. The
    // tab in the stored name must come out as a space.
    QTest::newRow("beyond the BMP, and a tab")
        << font({windowsName(1, QStringLiteral("Emoji \U0001F600\tSans"))}) << "C"
        << QStringLiteral("Emoji \U0001F600 Sans") << "";
}

void TestFontView::namesFromTheNameTable()
{
    QFETCH(QByteArray, font);
    QFETCH(QString, language);
    QFETCH(QString, family);
    QFETCH(QString, style);
    const FontLoad load = loadFontData(font, "names.ttf");
    QVERIFY2(load.ok(), qPrintable(load.ok() ? QString() : load.error()));
    // The locale is passed in, so the rows give the same result whatever the language of the
    // machine.
    const FaceNames names = faceNames(load.value()->face(0), QLocale(language));
    QCOMPARE(names.family, family);
    QCOMPARE(names.style, style);
}

void TestFontView::refusesBrokenFiles_data()
{
    using namespace fixtures;
    QTest::addColumn<QString>("kind");       // how the path is made
    QTest::addColumn<QByteArray>("content"); // for files
    QTest::addColumn<QString>("says");       // part of the message

    const QByteArray ttf = readAll(DejaVuSans);
    QTest::newRow("missing") << "missing" << QByteArray() << "does not exist";
    // The path itself is empty here, unlike "empty" below, where the file exists but has no bytes.
    QTest::newRow("no path") << "none" << QByteArray() << "No font file";
    QTest::newRow("folder") << "folder" << QByteArray() << "is a folder";
    QTest::newRow("fifo") << "fifo" << QByteArray() << "not a regular file";
    QTest::newRow("device") << "device" << QByteArray() << "not a regular file";
    QTest::newRow("empty") << "file" << QByteArray() << "is empty";
    QTest::newRow("text") << "file" << QByteArray("hello, world\n") << "not a font file";
    QTest::newRow("random bytes") << "file" << randomBytes(20000) << "not a font file";
    // The directory is a 12-byte header followed by 16-byte records, so 100 bytes hold five whole
    // records and half of the sixth: 12 + 5 * 16 = 92.
    QTest::newRow("truncated in directory") << "file" << ttf.first(100) << "damaged";
    QTest::newRow("truncated in tables") << "file" << ttf.first(ttf.size() / 2) << "damaged";
    // In a table record, byte 12 is the length and byte 8 the offset. A length this close to 2^32
    // wraps when added in 32 bits: offset 0x100 + 0xFFFFFFF0 gives 0xF0, which would look as if it
    // were inside the file.
    QTest::newRow("huge table lengths")
        << "file" << withEveryTableField(ttf, 12, 0xFFFFFFF0u) << "damaged";
    // Just below 2^31, so the offset stays positive even when read as a signed number, yet lies
    // far past the end of the font.
    QTest::newRow("offsets past the end")
        << "file" << withEveryTableField(ttf, 8, 0x7FFFFFF0u) << "damaged";
    QTest::newRow("opentype directory, no tables")
        << "file" << openTypeDirectoryOnly() << "not a font file";
    QByteArray badCollection = makeCollection({ttf});
    // A collection header has a tag, a version and a font count of four bytes each, so byte 12 is
    // the offset of the first font.
    put32(badCollection, 12, 0xFFFFFF00u);
    QTest::newRow("collection offset past the end") << "file" << badCollection << "damaged";
    // MZ opens a DOS or Windows executable, the container that .fon files use. The signature alone
    // must not be enough to pass as a font.
    QTest::newRow("mz without fonts")
        << "file" << QByteArray("MZ") + randomBytes(4000) << "not a font file";

    QTest::newRow("resource: font missing")
        << "file" << formatFontResource("/no/such/font.ttf", false) << "does not exist";
    QTest::newRow("resource: version 2")
        << "file" << QByteArray("GlyvarinFontResource 2\nfont /a.ttf\n") << "version 2";
    // The version is the supported one, so the fault lies in the path: "%zz" is not a valid escape
    // because z is no hex digit.
    QTest::newRow("resource: damaged")
        << "file" << QByteArray("GlyvarinFontResource 1\nfont /a%zz\n") << "damaged";
    QTest::newRow("resource: names a folder")
        << "file" << formatFontResource("/usr", false) << "is a folder";
    // The path of the FIFO depends on a folder that doesn't exist yet when the rows are made, so
    // the row only names the set-up and the test builds both files.
    QTest::newRow("resource: names a FIFO")
        << "resource to fifo" << QByteArray() << "not a regular file";
    // A resource may lead to a font but not to a second resource, which also rules out chains and
    // loops.
    QTest::newRow("resource: names a resource")
        << "resource to resource" << QByteArray() << "another resource file";
    QTest::newRow("resource: names random bytes")
        << "resource to random" << QByteArray() << "not a font file";
}

void TestFontView::refusesBrokenFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, says);

    QString target = path("broken.ttf");
    if (kind == "missing") {
        target = path("missing.ttf");
    } else if (kind == "none") {
        target.clear();
    } else if (kind == "folder") {
        target = m_dir->path();
    } else if (kind == "fifo") {
        // Opening a FIFO for reading blocks until something writes to it, and nothing does here,
        // so the loader has to recognise it before a blocking open.
        QVERIFY(fixtures::makeFifo(target));
    } else if (kind == "device") {
        // /dev/zero never reaches an end, so a loader that reads until the end would never finish.
        target = "/dev/zero";
    } else if (kind == "file") {
        QVERIFY(fixtures::writeAll(target, content));
    } else {
        const QString inner = path("inner");
        if (kind == "resource to fifo")
            QVERIFY(fixtures::makeFifo(inner));
        else if (kind == "resource to resource")
            QVERIFY(fixtures::writeAll(inner, formatFontResource("/x.ttf", false)));
        else
            QVERIFY(fixtures::writeAll(inner, fixtures::randomBytes(3000)));
        // The outer file is a valid resource, so the refusal has to come from what inner is.
        QVERIFY(fixtures::writeAll(target, formatFontResource(QFile::encodeName(inner), false)));
    }

    // Every kind goes through the time limit, since the FIFO and device cases could otherwise stop
    // the whole test run.
    const std::optional<FontLoad> load = loadOrHang(target);
    QVERIFY2(load, "loading did not return");
    QVERIFY(!load->ok());
    QVERIFY2(load->error().contains(says), qPrintable(load->error()));
}

void TestFontView::loadsFromMemoryAsFromFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("ttf") << fixtures::DejaVuSans;
    QTest::newRow("fon") << fixtures::WineCourier;
    QTest::newRow("fon, three faces") << QStringLiteral("/usr/share/wine/fonts/sserife.fon");
    // A bare name, not a path: the test recognises it and writes the collection into its own
    // temporary folder.
    QTest::newRow("collection") << QStringLiteral("pair.ttc");
}

void TestFontView::loadsFromMemoryAsFromFile()
{
    QFETCH(QString, file);
    if (file == "pair.ttc") {
        file = path(file);
        QVERIFY(fixtures::writeAll(
            file, fixtures::makeCollection({fixtures::readAll(fixtures::DejaVuSans),
                                            fixtures::readAll(fixtures::DejaVuSerif)})));
    }
    if (!QFileInfo::exists(file))
        QSKIP("font not installed");

    const FontLoad fromFile = loadFontFile(file);
    QVERIFY2(fromFile.ok(), qPrintable(fromFile.error()));
    const QByteArray bytes = fixtures::readAll(file);
    // The name ends in .ttf for each row, even for the .fon files and the collection. The formats
    // compared below must therefore come from the bytes and not from the ending.
    const FontLoad fromMemory = loadFontData(bytes, QStringLiteral("named.ttf"));
    QVERIFY2(fromMemory.ok(), qPrintable(fromMemory.error()));

    const FontDocument &doc = *fromMemory.value();
    QCOMPARE(doc.path(), QStringLiteral("named.ttf"));
    QCOMPARE(doc.fontFile(), QStringLiteral("named.ttf"));
    QVERIFY(!doc.viaResource());
    QCOMPARE(doc.data(), bytes);
    // Checked before the loop, which uses the same index on both documents.
    QCOMPARE(doc.faceCount(), fromFile.value()->faceCount());
    QCOMPARE(doc.facesInFile(), fromFile.value()->facesInFile());
    for (int i = 0; i < doc.faceCount(); ++i) {
        const FaceInfo &a = doc.info(i);
        const FaceInfo &b = fromFile.value()->info(i);
        QCOMPARE(a.family, b.family);
        QCOMPARE(a.style, b.style);
        QCOMPARE(a.format, b.format);
        QCOMPARE(a.version, b.version);
        QCOMPARE(a.copyright, b.copyright);
        QCOMPARE(a.strikes.size(), b.strikes.size());
        QCOMPARE(a.codes, b.codes);
    }
}

void TestFontView::refusesFromMemory_data()
{
    using namespace fixtures;
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says");

    const QByteArray ttf = readAll(DejaVuSans);
    // The message has to quote the name passed to loadFontData, as there is no file to name.
    QTest::newRow("empty") << QByteArray() << "\u201Cbytes.ttf\u201D is empty";
    QTest::newRow("random bytes") << randomBytes(20000) << "not a font file";
    QTest::newRow("truncated") << ttf.first(ttf.size() / 2) << "damaged";
    // A resource file names another file; only loading by path follows it.
    QTest::newRow("resource") << formatFontResource(DejaVuSans.toUtf8(), false)
                              << "is a font resource file, not a font";
}

void TestFontView::refusesFromMemory()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    const FontLoad load = loadFontData(content, QStringLiteral("bytes.ttf"));
    QVERIFY(!load.ok());
    QVERIFY2(load.error().contains(says), qPrintable(load.error()));
}

void TestFontView::handedResource_data()
{
    QTest::addColumn<QString>("atPath"); // "serif resource", "nothing", "serif font"
    QTest::addColumn<QByteArray>("handed");
    QTest::addColumn<QString>("shown");
    // The handed resource names Sans, while whatever is put at the path leads to Serif, so the
    // font shown tells which of the two was used.
    const QByteArray sans = formatFontResource(QFile::encodeName(fixtures::DejaVuSans), false);
    QTest::newRow("replaced by another viewing")
        << "serif resource" << sans << fixtures::DejaVuSans;
    // The handed bytes are enough by themselves: the file named on the command line need not exist
    // any more.
    QTest::newRow("deleted by another viewing") << "nothing" << sans << fixtures::DejaVuSans;
    QTest::newRow("nothing handed") << "serif resource" << QByteArray() << fixtures::DejaVuSerif;
    // Handed bytes that can't be read are passed over and the file decides. In a file opened by
    // path, an unsupported version is an error instead, as in refusesBrokenFiles.
    QTest::newRow("garbage handed")
        << "serif resource" << QByteArray("GlyvarinFontResource 9\n") << fixtures::DejaVuSerif;
    // When the path is a font and not a resource, the handed bytes have no say.
    QTest::newRow("a font file itself") << "serif font" << sans << fixtures::DejaVuSerif;
}

void TestFontView::handedResource()
{
    // The viewer started on the shared resource file shows the font its viewing chose,
    // handed to it beside the command line, whatever the file holds by now.
    QFETCH(QString, atPath);
    QFETCH(QByteArray, handed);
    QFETCH(QString, shown);
    // "nothing" matches neither branch below, so the file is never created, and the new folder
    // holds none from an earlier row.
    QString target = path("Testfont.fon");
    if (atPath == "serif resource")
        QVERIFY(fixtures::writeAll(
            target, formatFontResource(QFile::encodeName(fixtures::DejaVuSerif), false)));
    else if (atPath == "serif font")
        target = fixtures::DejaVuSerif;
    const FontLoad load = loadFontFile(target, handed);
    QVERIFY2(load.ok(), qPrintable(load.error()));
    QCOMPARE(load.value()->fontFile(), shown);
    // The document keeps the name it was opened by, even when its font came from the handed bytes.
    QCOMPARE(load.value()->path(), target);
}

void TestFontView::oversizedFileRefusedBeforeReading()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer reserves more address space than the limit allows");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("the address sanitizer reserves more address space than the limit allows");
#endif
#endif
    // A sparse file far larger than any font: it must be refused from its size, not read
    // first. The child may map only 200 MB more than it has, so reading would fail.
    const QString big = path("huge.ttf");
    {
        // The inner block closes the file before the fork. Resizing sets the length without
        // writing data, and one byte over the maximum tests the limit at its edge.
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(MaxFontFileBytes + 1));
    }
    // The limit on address space applies to a whole process, so it is set in a child and the test
    // runner keeps its own memory.
    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        // The first number in statm is the total virtual size in pages, the same quantity that
        // RLIMIT_AS restricts.
        long pages = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // With 50000 pages of 4096 bytes in use, the limit is 204800000 + 209715200 = 414515200
        // bytes. Starting from the current size matters, as a fixed limit might already be
        // exceeded.
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(200) << 20);
        const rlimit as{limit, limit};
        // Status 2 marks a failed set-up, so that it can't pass for a result of the load. Without
        // the limit in force the test would prove nothing.
        if (pages == 0 || setrlimit(RLIMIT_AS, &as) != 0)
            _exit(2);
        const FontLoad load = loadFontFile(big);
        // _exit skips exit handlers and the flushing of output buffers copied from the parent, and
        // keeps the child from returning to Qt Test and running the remaining tests a second time.
        // For the same reason the child reports by status and not through QVERIFY.
        _exit(!load.ok() && load.error().contains(QStringLiteral("too large")) ? 0 : 1);
    }
    int status = 0;
    // Waits for the child and reaps it; status is filled in only if this succeeds.
    QCOMPARE(waitpid(pid, &status, 0), pid);
    QVERIFY2(WIFEXITED(status), "the child ended by a signal: it tried to read the file");
    // The exit status means something only after WIFEXITED has held. 0 is a refusal for size, 1
    // any other outcome of the load, and 2 a limit that couldn't be set.
    QCOMPARE(WEXITSTATUS(status), 0);
}

// Runs with a QCoreApplication and so needs no display. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFontView)
#include "tst_fontview.moc"
