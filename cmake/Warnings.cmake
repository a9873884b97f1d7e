# One interface target carries the project's compile settings; every target links it.
add_library(typecask_settings INTERFACE)
add_library(typecask::settings ALIAS typecask_settings)
target_compile_features(typecask_settings INTERFACE cxx_std_20)
target_compile_options(typecask_settings INTERFACE -Wall -Wextra -Wno-unused-parameter)
