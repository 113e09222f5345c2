#include "net/http_client.h"

#include <emscripten/fetch.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

// The browser's fetch, one request at a time so answers keep their order. Its callbacks run on the main
// thread between frames; they only move the answer to the queue Dispatch() empties. The browser sets the
// Host and User-Agent headers itself, follows redirects and keeps to its own trust store (caFile has no
// say); with nothing to start (the page's server is always there) `whenRefused` is never run.

namespace platform {

namespace {

std::string Url(const HttpRequest& r) {
    return std::string(r.tls ? "https://" : "http://") + r.host + ":" + std::to_string(r.port) + r.target;
}

// The value of one response header (names compare without case), or empty.
std::string Header(emscripten_fetch_t* fetch, const char* name) {
    const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0) return {};
    std::vector<char> text(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    char** pairs = emscripten_fetch_unpack_response_headers(text.data());
    std::string value;
    for (char** p = pairs; p && p[0] && p[1]; p += 2) {
        if (strcasecmp(p[0], name) == 0) {
            value = p[1];
            break;
        }
    }
    emscripten_fetch_free_unpacked_response_headers(pairs);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.pop_back();
    return value;
}

}  // namespace

struct HttpClient::Impl {
    struct Job {
        HttpRequest request;
        Done done;
        HttpResponse response;
    };

    // Whom a fetch reports to. A fetch cannot be stopped (closing one under way frees what its request
    // still writes into), so one outliving its client runs to its end and is freed then, unheard.
    struct Ticket {
        Impl* owner;
    };

    ~Impl() {
        if (current) static_cast<Ticket*>(current->userData)->owner = nullptr;
    }

    void StartNext() {
        while (!current && !queue.empty()) {
            const HttpRequest& r = queue.front().request;
            std::vector<std::string> headers;
            if (!r.body.empty()) headers.insert(headers.end(), {"Content-Type", r.contentType});
            if (!r.bearer.empty()) headers.insert(headers.end(), {"Authorization", "Bearer " + r.bearer});
            std::vector<const char*> list;
            for (const auto& h : headers) list.push_back(h.c_str());
            list.push_back(nullptr);  // fetch copies them; the body is read when the request is sent

            emscripten_fetch_attr_t attr;
            emscripten_fetch_attr_init(&attr);
            std::strncpy(attr.requestMethod, r.method.c_str(), sizeof(attr.requestMethod) - 1);
            attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
            attr.timeoutMSecs = static_cast<unsigned long>(r.timeoutSec) * 1000;
            attr.requestHeaders = list.data();
            attr.requestData = r.body.empty() ? nullptr : r.body.data();
            attr.requestDataSize = r.body.size();
            attr.userData = new Ticket{this};
            attr.onsuccess = &Impl::Finished;
            attr.onerror = &Impl::Finished;
            const std::string url = Url(r);
            // A request the browser refuses outright is answered before emscripten_fetch returns.
            starting = true;
            answeredWhileStarting = false;
            emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
            starting = false;
            if (!answeredWhileStarting) current = fetch;
        }
    }

    // Success and failure alike: any HTTP answer has a status; none (network, timeout) has 0. The fetch
    // is over when this runs, so it can be freed.
    static void Finished(emscripten_fetch_t* fetch) {
        auto* ticket = static_cast<Ticket*>(fetch->userData);
        if (!ticket) return;  // freeing a fetch that timed out reports it once more
        Impl* self = ticket->owner;
        fetch->userData = nullptr;
        delete ticket;
        if (!self || self->queue.empty()) {
            emscripten_fetch_close(fetch);
            return;
        }
        Job job = std::move(self->queue.front());
        self->queue.pop_front();
        self->current = nullptr;
        if (self->starting) self->answeredWhileStarting = true;
        HttpResponse& out = job.response;
        // The error callback also sees finished HTTP answers (status 300 and above).
        if (fetch->readyState == 4 && fetch->status > 0 && fetch->status < 1000) {
            out.status = fetch->status;
            if (fetch->data && fetch->numBytes > 0)
                out.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            const std::string retry = Header(fetch, "Retry-After");
            if (!retry.empty()) out.retryAfterSec = std::atoi(retry.c_str());
            out.location = Header(fetch, "Location");
        } else {
            const std::string why = fetch->statusText[0] != '\0' ? fetch->statusText : "network error";
            out.error =
                "no answer from " + job.request.host + ":" + std::to_string(job.request.port) + ": " + why;
        }
        emscripten_fetch_close(fetch);
        self->answered.push_back(std::move(job));
        if (!self->starting) self->StartNext();
    }

    std::deque<Job> queue;  // the front one is under way while `current` is set
    std::deque<Job> answered;
    emscripten_fetch_t* current = nullptr;
    bool starting = false;
    bool answeredWhileStarting = false;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, Done done) {
    impl_->queue.push_back(Impl::Job{std::move(request), std::move(done), {}});
    impl_->StartNext();
}

void HttpClient::Dispatch() {
    std::deque<Impl::Job> ready;
    ready.swap(impl_->answered);
    for (auto& job : ready) {
        if (job.done) job.done(std::move(job.response));
    }
}

bool HttpClient::Idle() { return impl_->queue.empty() && impl_->answered.empty() && !impl_->current; }

bool HttpClient::InFlight() { return !impl_->queue.empty() || impl_->current; }

}  // namespace platform
