#pragma once
// Forward declarations and enumerations of the animation module.

#include <string_view>

namespace engine {

class Animator;
struct AnimatorController;
class ParticleSystem;
class TrailRenderer;

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };
// Normal: game time (scaled, stops with the pause); UnscaledTime: real frame time (windows).
enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

std::string_view EnumName(AnimatorParameterType t);
bool EnumParse(std::string_view text, AnimatorParameterType& out);  // ignoring case
std::string_view EnumName(AnimatorUpdateMode m);
bool EnumParse(std::string_view text, AnimatorUpdateMode& out);  // ignoring case

}  // namespace engine
