#pragma once

// Pages handed to the system, recorded instead of opened, for the lifetime of
// the object. The help sites point where no request can be made, so a help
// topic is opened as asked.

#include <QString>
#include <QStringList>

#include <functional>

#include "net/net_state.h"

namespace qm::test {

class OpenedPages {
public:
    static inline const QString kHelpSite = QStringLiteral("file:///help");

    OpenedPages() {
        supportLinks.mainHelpSite = supportLinks.secondHelpSite = kHelpSite;
        supportLinks.open = [this](const QString& target) {
            targets.append(target);
            if (onOpen) onOpen();
            return true;
        };
    }
    ~OpenedPages() { supportLinks.reset(); }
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
