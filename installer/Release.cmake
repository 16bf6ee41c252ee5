# Writes the release folder: Veridane01.scr, Veridane01.msi, README.txt and
# SHA256SUMS (sha256sum's format, sorted by name).
# cmake -DSCR= -DMSI= -DREADME= -DOUTPUT= -P Release.cmake
cmake_minimum_required(VERSION 3.20)
get_filename_component(out ${OUTPUT} ABSOLUTE)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})
file(COPY_FILE ${SCR} ${out}/Veridane01.scr)
file(COPY_FILE ${MSI} ${out}/Veridane01.msi)
file(COPY_FILE ${README} ${out}/README.txt)
set(sums "")
foreach(name README.txt Veridane01.msi Veridane01.scr)
  file(SHA256 ${out}/${name} hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${out}/SHA256SUMS "${sums}")
message(STATUS "release: ${out}")
