# Warnings for every target of the project (not for third-party code).
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
if(VIBREL_WERROR)
  add_compile_options(-Werror)
endif()
