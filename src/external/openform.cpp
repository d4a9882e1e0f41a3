#include "openform.h"

#include "platform/base/codepage.h"
#include "platform/base/profile.h"
#include "platform/desktop/filenames.h"
#include "platform/desktop/folders.h"
#include "platform/desktop/programpaths.h"
#include "platform/desktop/uiservices.h"

#include <array>

namespace gv {

namespace {

struct FileType
{
    const char *entry;
    const char *pattern;
};

constexpr std::array<FileType, 3> FileTypes = {{
    {"TrueType (*.ttf)", "*.ttf"},
    {"Fonts (*.fon)", "*.fon"},
    {"All Files (*.*)", "*.*"},
}};

QString startFolder(const OpenformConfig &config)
{
    return config.startFolder.isEmpty() ? absoluteFolderPath(QStringLiteral("."))
                                        : config.startFolder;
}

// A folder whose name the code page cannot hold is stored as "file://" and its name's bytes,
// so that it comes back byte for byte. A folder stored plainly is an absolute path and never
// starts so; such values are read through the code page as before.
const QByteArray FolderUrlStart = "file://";

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

} // namespace

QString storedFolderValue(const QString &folder, const CodePage &page)
{
    if (folder.isEmpty() || page.decode(page.encode(folder)) == folder)
        return folder;
    // Every byte of a single-byte code page survives the settings file, so the name's bytes
    // are kept as they are (the 99 bytes that come back hold most of a name); a double-byte
    // page could pair them up, so there they are %XX-escaped, as are the control bytes and
    // '%' itself.
    const bool escapeHigh = page.isDoubleByte();
    QByteArray stored = FolderUrlStart;
    for (const char c : encodeFileName(folder)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 0x7F || c == '%' || (byte >= 0x80 && escapeHigh)) {
            stored += '%';
            stored += QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        } else {
            stored += c;
        }
    }
    return page.decode(stored);
}

QString folderFromStoredValue(QByteArrayView stored, const CodePage &page)
{
    if (!stored.startsWith(FolderUrlStart) || stored.size() <= FolderUrlStart.size() ||
        stored[FolderUrlStart.size()] != '/')
        return page.decode(stored);
    // A value cut short by the settings buffer loses an escape it cut in half.
    QByteArray bytes;
    for (qsizetype i = FolderUrlStart.size(); i < stored.size(); ++i) {
        const char c = stored[i];
        if (c != '%') {
            bytes += c;
        } else if (i + 2 < stored.size() && isHexDigit(stored[i + 1]) &&
                   isHexDigit(stored[i + 2])) {
            bytes += char(hexValue(stored[i + 1]) * 16 + hexValue(stored[i + 2]));
            i += 2;
        } else {
            break;
        }
    }
    return decodeFileName(bytes);
}

const QString Openform::SelectFileMessage = QStringLiteral("Please select a file.");
const QString Openform::SettingsSection = QStringLiteral("Settings");
const QString Openform::DirKey = QStringLiteral("Dir");

ViewFunction viewitWith(ProgramStarter *starter, UiServices &ui)
{
    return [starter, &ui](const ViewRequest &request) {
        if (starter)
            viewit(request, *starter, ui);
    };
}

Openform::Openform(ExternalFontsState &state, OpenformHost &host, UiServices &ui, ViewFunction view,
                   const OpenformConfig &config, QObject *parent)
    : QObject(parent), m_state(state), m_host(host), m_ui(ui), m_view(std::move(view)),
      m_config(config), m_drives(config.driveRoots, startFolder(config)),
      m_folders(startFolder(config)), m_files(startFolder(config))
{
    // The folder list reports every change of its folder, from the user or from code.
    connect(&m_folders, &FolderList::pathChanged, this, &Openform::folderChange);
}

void Openform::setDirCaption(const QString &caption)
{
    m_dirCaption = caption;
    emit dirCaptionChanged(caption);
}

void Openform::load()
{
    m_host.setTop(0);
    m_host.setOuterWidth(OuterWidth);

    // The saved folder arrives in a buffer of 100 spaces: at most 99 characters, then a 0.
    QByteArray buffer(100, ' ');
    GetPrivateProfileStringA(SettingsSection, DirKey, QString(), buffer, 100,
                             m_config.settingsFile);
    // Spaces come off both ends of the whole buffer, then the 0 that ended the value.
    qsizetype begin = 0;
    qsizetype end = buffer.size();
    while (begin < end && buffer[begin] == ' ')
        ++begin;
    while (end > begin && buffer[end - 1] == ' ')
        --end;
    QByteArray saved = buffer.sliced(begin, end - begin);
    if (saved.endsWith('\0'))
        saved.chop(1);
    // A 0 inside the value ends it for every call that takes the folder's name, so it ends
    // it here too: the folder checked is the folder shown and saved.
    if (const qsizetype zero = saved.indexOf('\0'); zero >= 0)
        saved.truncate(zero);
    const QString savedFolder = folderFromStoredValue(saved, ansiCodePage());

    m_host.setLeft((m_host.screenWidth() - m_host.outerWidth()) / 2);

    m_fileTypes.clear();
    for (const FileType &type : FileTypes)
        m_fileTypes.append(QString::fromLatin1(type.entry));
    emit fileTypesChanged();
    chooseFileType(0);

    m_files.setPattern(QStringLiteral("*.ttf"));
    m_files.refresh();

    // An empty or vanished folder fails here; the lists then stay where they started.
    m_folders.setPath(savedFolder);

    setDirCaption(m_folders.path());
}

void Openform::chooseFileType(int index)
{
    m_fileTypeIndex = index;
    emit fileTypesChanged();
    fileTypeChange();
}

void Openform::fileTypeChange()
{
    if (m_fileTypeIndex >= 0 && m_fileTypeIndex < static_cast<int>(FileTypes.size()))
        m_files.setPattern(QString::fromLatin1(FileTypes[m_fileTypeIndex].pattern));
    m_files.refresh();
}

void Openform::driveChange(int index)
{
    if (index < 0 || index >= m_drives.count())
        return;
    const DriveList::Drive drive = m_drives.drive(index);
    // The drive's own folder, or its root when that folder has gone.
    if (!m_folders.setPath(drive.folder) && !m_folders.setPath(drive.root)) {
        m_ui.messageBox(QStringLiteral("The drive %1 cannot be read.").arg(drive.root),
                        MsgStyle::OkExclamation, AppTitle);
        // The lists stay on the drive and folder they showed.
        emit m_drives.changed();
        return;
    }
    m_folders.refresh();
    m_drives.remember(m_folders.path());
}

void Openform::folderChange()
{
    m_files.setFolder(m_folders.path());
    m_files.refresh();
    m_files.setCurrentIndex(0); // fails on an empty list, which is fine
    setDirCaption(m_folders.path());
    m_state.currentDir = withTrailingSeparator(m_folders.path());
    m_drives.remember(m_folders.path());
}

void Openform::viewCurrent()
{
    m_state.currentFile = m_files.currentName();
    if (m_view)
        m_view({m_state.currentDir, m_state.currentFile, m_maximized, m_config.programFolder});
}

void Openform::buttonClick(int index)
{
    if (index == CloseButton) {
        m_host.closeWindow();
        return;
    }
    if (index != OpenButton && index != NextButton && index != BackButton)
        return;
    if (m_files.count() == 0) {
        m_ui.messageBox(SelectFileMessage, MsgStyle::OkExclamation, AppTitle);
        return;
    }
    const int current = m_files.currentIndex();
    switch (index) {
    case OpenButton:
        m_host.focusNext();
        // With no current entry, Open starts at the first one.
        if (current < 0)
            m_files.setCurrentIndex(0);
        viewCurrent();
        break;
    case NextButton:
        if (m_files.count() >= current + 2) {
            m_files.setCurrentIndex(current + 1);
            viewCurrent();
        } else {
            m_ui.beep();
        }
        break;
    case BackButton:
        if (current > 0) {
            m_files.setCurrentIndex(current - 1);
            viewCurrent();
        }
        break;
    }
}

void Openform::fileDoubleClick()
{
    // Wherever it lands in the list, on an entry or not, a double-click acts as Open: it
    // views the current entry (the one the click selected, if it hit one).
    buttonClick(OpenButton);
}

void Openform::unload()
{
    // The result is not examined: a settings file that cannot be written costs only the
    // remembered folder.
    WritePrivateProfileStringA(SettingsSection, DirKey,
                               storedFolderValue(m_dirCaption, ansiCodePage()),
                               m_config.settingsFile);
}

} // namespace gv
