// "Read files as": the encoding "Start Extracting" reads every file in.
//
// A drop-down of the usual choices, "auto" first, and any other single-byte
// code page the system converter knows, named through "Other code
// page...". The list only ever holds names a file can be read in, so a run
// never meets one it cannot use. The choice is remembered under the
// settings key "Encoding" the moment it is made and comes back at start-up.

#include <QComboBox>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "shell/form1.h"
#include "text_encoding.h"

namespace {

const QString kKey = QStringLiteral("Encoding");
const char kChosen[] = "chosenEncoding";  // property of the drop-down
const char* const kListed[] = {"auto", "windows-1252", "utf-8", "utf-16"};
const QString kOther = QStringLiteral("Other code page...");
const QString kPrompt = QStringLiteral(
    "Read files as this code page (a single-byte one, such as iso-8859-15, windows-1251 or "
    "koi8-r):");

std::optional<corvina::EncodingChoice> parseChoice(const QString& name, QString* why) {
    // An empty name would let the converter pick the locale's own encoding.
    if (name.trimmed().isEmpty())
        return std::nullopt;
    std::string error;
    std::optional<corvina::EncodingChoice> choice =
        corvina::EncodingChoice::parse(name.toStdString(), &error);
    if (!choice && why != nullptr) {
        *why = QString::fromStdString(error) + QLatin1Char('.');
        *why = why->left(1).toUpper() + why->mid(1);
    }
    return choice;
}

// Names that read files alike are listed once: "UTF8" is "utf-8".
QString sameness(const QString& name) {
    QString key = name.toLower();
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('_'));
    return key;
}

// Selects the entry of this name, listing it (above "Other code page...")
// when it is not listed yet, and keeps it as the choice in force: a choice
// that comes to nothing (Cancel, an unknown name) goes back to it.
void choose(QComboBox* box, const QString& name) {
    int at = -1;
    for (int i = 0; i < box->count() && at < 0; ++i) {
        const QString listed = box->itemData(i).toString();
        if (!listed.isEmpty() && sameness(listed) == sameness(name))
            at = i;
    }
    if (at < 0) {
        at = box->findText(kOther) - 1;  // the separator before it
        box->insertItem(at, name, name);
    }
    box->setCurrentIndex(at);
    box->setProperty(kChosen, box->itemData(at));
}

QString chosenName(const QComboBox* box) {
    return box->property(kChosen).toString();
}

}  // namespace

void Form1::restoreEncodingChoice() {
    Combo1->clear();
    for (const char* name : kListed)
        Combo1->addItem(QString::fromLatin1(name), QString::fromLatin1(name));
    Combo1->insertSeparator(Combo1->count());
    Combo1->addItem(kOther);  // no name of its own: it asks for one
    choose(Combo1, QStringLiteral("auto"));
    // A store that cannot be read is reported from here, files then read as auto.
    const QString stored = platform::SettingsStore::read(kKey, QStringLiteral("auto"));
    if (parseChoice(stored, nullptr)) {
        choose(Combo1, stored);
        return;
    }
    // A stored name that cannot be used (the file was edited by hand, or the
    // system no longer knows the code page) is said, not passed over.
    constexpr int kMost = 40;
    const QString shown = stored.size() <= kMost ? stored : stored.left(kMost) + "...";
    throw std::runtime_error(QStringLiteral("Invalid property value: the stored value of "
                                            "\"Encoding\" names no encoding files can be read "
                                            "in: \"%1\"; files are read as auto")
                                 .arg(shown)
                                 .toStdString());
}

void Form1::Combo1_Click(int index) {
    QString name = Combo1->itemData(index).toString();
    if (name.isEmpty()) {
        name = platform::inputBox(kPrompt).trimmed();
        if (name.isEmpty()) {
            choose(Combo1, chosenName(Combo1));
            return;
        }
    }
    QString why;
    if (!parseChoice(name, &why)) {
        choose(Combo1, chosenName(Combo1));
        platform::messageBox(why);
        return;
    }
    choose(Combo1, name);
    writeSetting("Encoding", Combo1->currentData().toString());
}

corvina::EncodingChoice Form1::encodingChoice() const {
    return parseChoice(Combo1->currentData().toString(), nullptr)
        .value_or(corvina::EncodingChoice::automatic());
}
