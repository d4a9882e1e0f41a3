#pragma once

#include "fontfile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace gv {

// The Latin character set: small letters, capitals, digits and punctuation, a line each so
// that all of it fits beside the window's edge; and the Latin sample sentence.
inline const QString CharacterLines[] = {
    QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
    QStringLiteral("0123456789 .,:;!?&@#$%*()[]/-+=\u201C\u201D"),
};
inline const QString SampleSentence =
    QStringLiteral("The quick brown fox jumps over the lazy dog.");

// The texts a face's samples are drawn in: lines of its characters and a sentence for the
// waterfall, in the script the face is made for.
struct SampleSet
{
    QString script; // "Latin", "Cyrillic", "Han"...; "Own" for a run of the face's characters
    QStringList characterLines;
    QString sentence;

    bool operator==(const SampleSet &other) const = default;
};

// The Latin samples: the character set above and the sample sentence.
const SampleSet &latinSamples();

// Chooses the samples for what a face covers. characters are the Unicode characters its map
// draws, in ascending order; languages gives the languages fontconfig finds it covers (its
// codes: "ja", "zh-cn"), and is asked only when they decide between samples of one script.
// Latin when the face covers the Latin letters and Latin is its largest script; otherwise
// the samples of its largest script whose every character the face draws, those of its
// languages first; otherwise a run of the face's own characters of that script, or of any
// script. Every character chosen is one the face draws, unless it draws nothing at all
// that could be shown (then Latin).
SampleSet chooseSamples(const std::vector<char32_t> &characters,
                        const std::function<QStringList()> &languages);

// The samples for a face of a document, as chooseSamples chooses them from its map and
// fontconfig's languages; Latin for a face without a Unicode map (drawn by 1252 codes).
// askLanguages false leaves fontconfig out: for a second opening on a thread of its own.
SampleSet samplesForFace(const FontDocument &document, int face, bool askLanguages = true);

} // namespace gv
