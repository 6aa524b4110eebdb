// The envelope of a server answer, NBaseData<T>, and NEmptyData for answers that carry no data.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace Core {

template <typename T>
struct NBaseData {
  std::string code;
  std::string message;
  T data{};
  std::string pageInfo;
};

struct NEmptyData {};

inline void to_json(nlohmann::json& j, const NEmptyData&) { j = nlohmann::json::object(); }
inline void from_json(const nlohmann::json&, NEmptyData&) {}

namespace detail {
// Servers are not always strict about text fields: a number in "code" reads as its digits, and a
// missing or null field reads as empty.
inline std::string EnvelopeText(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (it->is_string()) return it->template get<std::string>();
  return it->dump();
}
}  // namespace detail

template <typename T>
void to_json(nlohmann::json& j, const NBaseData<T>& d) {
  j = nlohmann::json{{"code", d.code}, {"message", d.message}, {"data", d.data}, {"pageInfo", d.pageInfo}};
}

// A missing or null "data" leaves data default-constructed.
template <typename T>
void from_json(const nlohmann::json& j, NBaseData<T>& d) {
  d.code = detail::EnvelopeText(j, "code");
  d.message = detail::EnvelopeText(j, "message");
  d.pageInfo = detail::EnvelopeText(j, "pageInfo");
  auto it = j.find("data");
  if (it == j.end() || it->is_null())
    d.data = T{};
  else
    it->get_to(d.data);
}

}  // namespace Core
