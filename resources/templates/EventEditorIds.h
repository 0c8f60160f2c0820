#pragma once
// The event editor's template and control ids.
namespace EventEditorIds {
constexpr int Template = 215;
constexpr int Name = 1230;
constexpr int List = 1225;
constexpr int Add = 1233;
constexpr int Rename = 1232;
constexpr int Delete = 1070;
constexpr int Read = 1234;
constexpr int Close = 1;
} // namespace EventEditorIds
