/*
 * Loads Qt's and the program's own text catalogs for the user's languages and hands them to the
 * application.
 */
#include "texts/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace quillmote::texts {

namespace {

bool install(QCoreApplication& application, const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    // QLocale() lists the languages of LANGUAGE before those of LC_ALL, LC_MESSAGES and LANG.
    if (translator->load(QLocale(), name, QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator.get());
        // The application owns the translator from here and deletes it with itself; after a failed
        // load the unique_ptr still holds it and frees it.
        translator.release()->setParent(&application);
        return true;
    }
    return false;
}

}  // namespace

bool installTranslations(QCoreApplication& application) {
    // The result is dropped on purpose of the return value: only the program's own catalog decides
    // it.
    install(application, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return install(application, QStringLiteral("quillmote"), QStringLiteral(":/i18n"));
}

}  // namespace quillmote::texts
