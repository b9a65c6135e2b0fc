# The two Debian packages (cpack -G DEB) of the install components in
# cmake/install-rules.cmake: fdist-calc, the program (component app), and
# libfdist-dev, the library (component dev).

# The project has no contact address yet: unless one is given, the packages
# name whoever builds them (Debian's DEBFULLNAME and DEBEMAIL), or else say
# plainly that nobody can be reached (a reserved domain that never exists).
if(NOT FDIST_PACKAGE_MAINTAINER)
  if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(FDIST_PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(FDIST_PACKAGE_MAINTAINER "Unofficial local build <nobody@example.invalid>")
  endif()
endif()

# The CPack settings of both packages; call once, after every install rule.
macro(fdist_configure_packages)
  set(CPACK_PACKAGE_NAME fdist-calc)
  set(CPACK_PACKAGE_VENDOR "The F distribution calculator authors")
  set(CPACK_PACKAGE_CONTACT "${FDIST_PACKAGE_MAINTAINER}")
  # Each package's summary is the first line of its own description.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL app dev)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  if(FDIST_HOMEPAGE_URL)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${FDIST_HOMEPAGE_URL}")
  endif()

  set(CPACK_DEBIAN_APP_PACKAGE_NAME fdist-calc)
  set(CPACK_DEBIAN_APP_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_APP_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_APP_DESCRIPTION "calculator for the F distribution
A small desktop calculator for the F distribution with df1 numerator and
df2 denominator degrees of freedom. Type df1, df2 and either F or p:
F -> p gives the lower cumulative probability P(X <= F), and p -> F
the F value whose lower cumulative probability is p, with five decimals.
Beside each result it shows the full answer, with the upper tail P(X > F)
that an F test needs. Probabilities, and F values below ten million, are
shown correctly rounded to five decimals (a true value within about 1e-12
of halfway between two may be rounded either way); a larger F is right to
about 1e-12 relative or better, so its last decimals may be off.")

  # The library has no Depends: it is headers only and needs nothing but a
  # C++20 compiler and its standard library. CPack's DEB generator prints
  # "CPACK_DEBIAN_PACKAGE_DEPENDS not set, the package will have no
  # dependencies." for every package without a Depends field, so that line
  # from cpack is about this package (the program's Depends come from
  # shlibdeps), and it stays: only an invented dependency would hide it.
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME libfdist-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_DEV_DESCRIPTION "header-only C++20 library for the F distribution
Adaptive Gauss-Legendre quadrature, the standard normal distribution and the
F distribution (density, both tails and both quantiles for degrees of
freedom from 1e-300 to 1e10, right to about 1e-13 relative in the body and
to about 1e-12 in the deep tails of large degrees of freedom and for the
flat tails of tiny ones), by quadrature and by the
incomplete beta function's continued fraction, series and uniform expansion,
with the C++ standard library's elementary functions, lgamma and erfc. It
needs nothing but the C++ standard library. The headers are in
/usr/include/fdist-calc, found through the CMake package (find_package(FDist)
gives the targets FDist::integration and FDist::fdist) or pkg-config (fdist).")
  include(CPack)
endmacro()
