// The help sites of both editions on the TLS listener: GET and HEAD of
// /help/<edition> (the home page) and /help/<edition>/<topic> answer 200 for
// the topics the program opens, 404 for any other page and for a page a test
// took away.

#include "hub.h"

#include <httplib.h>

namespace localhub {

namespace {

const char* const kEditions[] = {"quillmark", "tandaro"};
const char* const kTopics[] = {"",
                               "Login_options",
                               "The_Login_Window",
                               "Using_Batchscribe",
                               "Emailing_reports",
                               "AI_configuration",
                               "AI_Copy",
                               "AI_Actions",
                               "The_Teachers_Window",
                               "Adding_a_new_subject",
                               "Using_the_Student_Manager",
                               "Run_Menu"};

bool KnownPage(const std::string& page) {
    for (const char* edition : kEditions)
        for (const char* topic : kTopics)
            if (page == std::string(edition) + (*topic ? "/" : "") + topic) return true;
    return false;
}

}  // namespace

void Hub::SetHelpPage(const std::string& page, bool present) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (present) missingHelpPages_.erase(page);
    else missingHelpPages_.insert(page);
}

void Hub::AddHelpRoutes(httplib::Server& server) {
    // httplib answers HEAD through the GET routes, without the body.
    server.Get(R"(/help/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string page = req.matches[1];
        if (!page.empty() && page.back() == '/') page.pop_back();
        LogEntry entry;
        entry.host = "ai";
        entry.method = req.method;
        entry.path = req.path;
        entry.command = "help";
        entry.userAgent = req.get_header_value("User-Agent");
        bool present = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            log_.push_back(entry);
            present = KnownPage(page) && missingHelpPages_.count(page) == 0;
        }
        res.status = present ? 200 : 404;
        res.set_content(present ? "<!DOCTYPE html><html><body>Help: " + page + "</body></html>" : "Not found",
                        present ? "text/html" : "text/plain");
    });
}

}  // namespace localhub
