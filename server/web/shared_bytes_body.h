#pragma once
// A Beast body that sends bytes kept elsewhere (the web build's cache) without copying them: many
// connections may send the same 10 MB at once. Write-only.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace server::web {

struct SharedBytesBody {
    struct value_type {
        std::shared_ptr<const std::string> bytes;  // null: no body
    };

    static std::uint64_t size(const value_type& body) { return body.bytes ? body.bytes->size() : 0; }

    class writer {
      public:
        using const_buffers_type = boost::asio::const_buffer;

        template <bool isRequest, class Fields>
        writer(const boost::beast::http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}

        void init(boost::beast::error_code& ec) { ec = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
            ec = {};
            if (sent_ || !body_.bytes || body_.bytes->empty()) return boost::none;
            sent_ = true;
            return std::make_pair(const_buffers_type(body_.bytes->data(), body_.bytes->size()), false);
        }

      private:
        const value_type& body_;
        bool sent_ = false;
    };
};

using WebResponse = boost::beast::http::response<SharedBytesBody>;

}  // namespace server::web
