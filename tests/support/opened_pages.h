#pragma once

// Pages handed to the system, recorded instead of opened, for the lifetime of
// the object. The help sites point where no request can be made, so a help
// topic is opened as asked.

#include <QString>
#include <QStringList>

#include <functional>

#include "net/net_state.h"

namespace qm::test {

// Each target handed to the system, appended to `into` instead of opened.
class RecordedPages final : public PageOpener {
public:
    explicit RecordedPages(QStringList& into) : into_(into) { pageOpener.install(this); }
    ~RecordedPages() override { pageOpener.reset(); }
    RecordedPages(const RecordedPages&) = delete;
    RecordedPages& operator=(const RecordedPages&) = delete;
    bool Open(const QString& target) override {
        into_.append(target);
        return true;
    }

private:
    QStringList& into_;
};

class OpenedPages final : public PageOpener {
public:
    static inline const QString kHelpSite = QStringLiteral("file:///help");

    OpenedPages() {
        supportLinks.mainHelpSite = supportLinks.secondHelpSite = kHelpSite;
        pageOpener.install(this);
    }
    ~OpenedPages() override {
        supportLinks.reset();
        pageOpener.reset();
    }
    bool Open(const QString& target) override {
        targets.append(target);
        if (onOpen) onOpen();
        return true;
    }
    OpenedPages(const OpenedPages&) = delete;
    OpenedPages& operator=(const OpenedPages&) = delete;

    // The help topics opened, in order: "" for the help site's home page.
    QStringList HelpTopics() const {
        QStringList topics;
        for (const QString& target : targets)
            if (target.startsWith(kHelpSite)) topics.append(target.mid(kHelpSite.size() + 1));
        return topics;
    }

    QStringList targets;
    std::function<void()> onOpen;  // also told of each page as it opens
};

}  // namespace qm::test
